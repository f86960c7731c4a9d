// Which modal dialogs are open, the system's own (file choosers, message boxes) included.
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/weakref.h>

namespace kestrune {

class ModalDialogs : public wxModalDialogHook {
  public:
    ModalDialogs() { Register(); }
    ~ModalDialogs() override { Unregister(); }
    ModalDialogs(const ModalDialogs&) = delete;
    ModalDialogs& operator=(const ModalDialogs&) = delete;

    // Whether a modal dialog of this program is open now.
    bool any_open();

  protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

  private:
    std::vector<wxWeakRef<wxDialog>> open_;
};

}  // namespace kestrune
