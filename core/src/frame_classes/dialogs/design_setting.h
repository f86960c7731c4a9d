// Layout of the settings dialog "设置": export and import options on the left and right, the
// two localisation buttons, and the OK / Apply / Cancel row.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "frame_classes/widgets/ui_text.h"

namespace kestrune::design {

// Declares the controls of the settings dialog and the handlers bound to them. The constructor
// builds both halves through the two private methods and then connects the events, so a derived
// class finds every pointer set when its own constructor body starts. It shows and reads the
// settings through these controls and overrides the handlers it needs. The controls are owned by
// their parent windows.
class MyDialogSetting : public wxDialog {
  public:
    explicit MyDialogSetting(wxWindow* parent, wxWindowID id = wxID_ANY,
                             const wxString& title = wx_tr("设置"),
                             const wxPoint& pos = wxDefaultPosition,
                             const wxSize& size = wxSize(544, 477),
                             long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

  protected:
    wxPanel* m_panel_left;
    wxCheckBox* m_checkBox_ex_cn;
    wxCheckBox* m_checkBox_new_dir;
    wxCheckBox* m_checkBox_open_dir;
    wxCheckBox* m_checkBox_skip_exist;
    wxCheckBox* m_checkBox_clear_list;
    wxCheckBox* m_checkBox_finish_exit;
    wxCheckBox* m_checkBox_ex_copy;
    wxStaticBitmap* m_bitmap2;
    wxPanel* m_panel_right;
    wxChoice* m_choice_inport_filter;
    wxChoice* m_choice_export_division;
    wxChoice* m_choice_png_compression;
    wxChoice* m_choice_ui_language;
    wxButton* m_button_updata_names;
    wxButton* m_button_edit_names;
    wxButton* m_sdbSizer1OK;
    wxButton* m_sdbSizer1Apply;
    wxButton* m_sdbSizer1Cancel;

    // Called through the init event when the dialog is about to be shown, which is the point for
    // an override to put current values into the controls.
    virtual void set_info(wxInitDialogEvent& event) { event.Skip(); }
    virtual void import_filter(wxCommandEvent& event) { event.Skip(); }
    virtual void output_group(wxCommandEvent& event) { event.Skip(); }
    virtual void update_names(wxCommandEvent& event) { event.Skip(); }
    virtual void edit_names(wxCommandEvent& event) { event.Skip(); }
    virtual void apply_press(wxCommandEvent& event) { event.Skip(); }
    virtual void cancel_press(wxCommandEvent& event) { event.Skip(); }
    virtual void ok_press(wxCommandEvent& event) { event.Skip(); }

  private:
    // Each method creates one panel, fills the members belonging to it and returns it without
    // adding it to the dialog's sizer. They are called once, from the constructor; a second call
    // would create another set of controls and redirect the members to it.
    wxPanel* build_left_panel();
    wxPanel* build_right_panel();
};

}  // namespace kestrune::design
