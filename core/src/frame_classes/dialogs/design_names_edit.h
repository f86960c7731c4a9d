// Layout of the names editor "编辑键值对": the list of key -> value rows, the two fields and the
// import, clear and add buttons.
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "frame_classes/widgets/ui_text.h"

namespace kestrune::design {

// Declares the editor's controls and the handlers its constructor binds to them. A derived class
// overrides the handlers and reads or fills the list and the two fields through the protected
// pointers. The controls belong to the window hierarchy, which deletes them with the dialog.
class MyDialogKetValueSetting : public wxDialog {
  public:
    explicit MyDialogKetValueSetting(wxWindow* parent, wxWindowID id = wxID_ANY,
                                     const wxString& title = wx_tr("编辑键值对"),
                                     const wxPoint& pos = wxDefaultPosition,
                                     const wxSize& size = wxSize(256, 512),
                                     long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

  protected:
    wxListBox* m_listBox_name_exist;
    wxTextCtrl* m_textCtrl_new_key;
    wxTextCtrl* m_textCtrl_new_value;
    wxBitmapButton* m_bpButton_import_names;
    wxButton* m_button_clear;
    wxButton* m_button_add;

    // By default the event is skipped, so the window closes in the toolkit's usual way. An
    // override can store the edits first and then skip.
    virtual void close_save(wxCloseEvent& event) { event.Skip(); }
    // Runs when the dialog is about to be shown, after the constructor, so the overrides of a
    // derived class are already in place and can fill the list.
    virtual void editor_init(wxInitDialogEvent& event) { event.Skip(); }
    virtual void edit_exist_item(wxCommandEvent& event) { event.Skip(); }
    virtual void view_item(wxCommandEvent& event) { event.Skip(); }
    virtual void import_names(wxCommandEvent& event) { event.Skip(); }
    virtual void clear_item(wxCommandEvent& event) { event.Skip(); }
    virtual void add_item(wxCommandEvent& event) { event.Skip(); }
};

}  // namespace kestrune::design
