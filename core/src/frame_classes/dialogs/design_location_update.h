// Layout of the localisation update dialog: the source list, the comparison tree, the apply
// buttons and the status line; every handler only passes the event on.
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include "frame_classes/widgets/ui_text.h"

namespace kestrune::design {

// Declares the window side of the update dialog and leaves its behaviour to a derived class. The
// constructor creates the controls and binds their events to the protected virtual handlers, so a
// subclass overrides a handler and works on the controls directly. The pointers are valid once
// this base constructor has returned; the window hierarchy owns the controls, so they must not be
// deleted through these fields.
class MyDialogUpdateLocation : public wxDialog {
  public:
    explicit MyDialogUpdateLocation(wxWindow* parent, wxWindowID id = wxID_ANY,
                                    const wxString& title = wx_tr("更新本地化文件"),
                                    const wxPoint& pos = wxDefaultPosition,
                                    const wxSize& size = wxSize(628, 256),
                                    long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

  protected:
    wxStaticText* m_staticText_local;
    wxBitmapButton* m_bpButton_remove;
    wxBitmapButton* m_bpButton_add;
    wxListBox* m_listBox_select;
    wxButton* m_button_load_file;
    wxTreeCtrl* m_treeCtrl_info;
    wxButton* m_button_apply_all;
    wxButton* m_button_apply_new;
    wxButton* m_button_apply_cover;
    wxButton* m_button_cancel;
    wxStaticText* m_staticText_info;

    // Skip lets the event travel on to the toolkit's default handling. An override that replaces
    // this body without calling Skip ends the processing there, including wxDialog's own
    // initialisation step.
    virtual void MyDialogUpdateLocationOnInitDialog(wxInitDialogEvent& event) { event.Skip(); }
    virtual void remove_data(wxCommandEvent& event) { event.Skip(); }
    virtual void add_local(wxCommandEvent& event) { event.Skip(); }
    virtual void request_info(wxCommandEvent& event) { event.Skip(); }
    virtual void load_file(wxCommandEvent& event) { event.Skip(); }
    virtual void apply_all(wxCommandEvent& event) { event.Skip(); }
    virtual void apply_new(wxCommandEvent& event) { event.Skip(); }
    virtual void apply_cover(wxCommandEvent& event) { event.Skip(); }
    virtual void cancel(wxCommandEvent& event) { event.Skip(); }
};

}  // namespace kestrune::design
