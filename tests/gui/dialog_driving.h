// Driving dialogs in GUI tests: pressing controls by name, answering a dialog of our own with
// a script, typing into text-entry dialogs, and failing on any dialog that should not appear.
#pragma once

#include <functional>
#include <utility>

#include <wx/modalhook.h>
#include <wx/textdlg.h>
#include <wx/window.h>

#include "gui_test_support.h"

namespace kestrune::testing {

// The child window of that name, of that type; nullptr (and a failure) when there is none.
template <class T = wxWindow>
T* find_control(wxWindow* parent, const char* name) {
    auto* control = dynamic_cast<T*>(wxWindow::FindWindowByName(wxString::FromUTF8(name), parent));
    if (!control) ADD_FAILURE() << "no control " << name;
    return control;
}

// Sends the control's command event (a button press by default) as a user action would.
inline void press(wxWindow* parent, const char* name, wxEventType type = wxEVT_BUTTON,
                  int value = 0) {
    wxWindow* control = find_control(parent, name);
    if (!control) return;
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(value);
    control->ProcessWindowEvent(event);
}

// Answers a dialog of type D by running `script` on it; the script's result is the dialog's.
template <class D>
class Drive : public wxExpectModalBase<D, Drive<D>> {
  public:
    explicit Drive(std::function<int(D*)> script) : script_(std::move(script)) {}

  protected:
    int OnInvoked(D* dialog) const override { return script_(dialog); }

  private:
    std::function<int(D*)> script_;
};

// Types a text into a text-entry dialog and confirms it.
class TypeText : public wxExpectModalBase<wxTextEntryDialog, TypeText> {
  public:
    explicit TypeText(wxString text) : text_(std::move(text)) {}

  protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override {
        dialog->SetValue(text_);
        return wxID_OK;
    }

  private:
    wxString text_;
};

// While it lives, any modal dialog fails the test and is cancelled instead of shown. Hooks made
// later (wxTEST_DIALOG's) are asked first, so expected dialogs still get their answers.
class ForbidDialogs : public wxModalDialogHook {
  public:
    ForbidDialogs() { Register(); }

  protected:
    int Enter(wxDialog* dialog) override {
        ADD_FAILURE() << "unexpected dialog: " << dialog->GetTitle().utf8_string();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

}  // namespace kestrune::testing
