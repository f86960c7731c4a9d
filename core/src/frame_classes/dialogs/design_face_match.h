// Layout of the face compositing dialog "接头器": the view of the canvas, the notebook with the
// face position, view offset and face preview pages, the face list with its add button, the two
// check boxes and the status row with the wheel step and the export button.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "frame_classes/widgets/ui_text.h"

namespace kestrune::design {

class MyDialogAddFace : public wxDialog {
  public:
    explicit MyDialogAddFace(wxWindow* parent, wxWindowID id = wxID_ANY,
                             const wxString& title = wx_tr("接头器"),
                             const wxPoint& pos = wxDefaultPosition,
                             const wxSize& size = wxSize(681, 467),
                             long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

  protected:
    wxScrolledWindow* m_scrolledWindow2;
    wxStaticBitmap* m_bitmap_main_view;
    wxPanel* m_panel6;
    wxNotebook* m_notebook_info;
    wxPanel* m_panel7;
    wxTextCtrl* m_textCtrl_x_value;
    wxTextCtrl* m_textCtrl_y_value;
    wxPanel* m_panel14;
    wxTextCtrl* m_textCtrl_pic_x;
    wxTextCtrl* m_textCtrl_pic_y;
    wxPanel* m_panel_face;
    wxStaticBitmap* m_bitmap_face;
    wxListBox* m_listBox_import_face;
    wxButton* m_button_add_face;
    wxCheckBox* m_checkBox_alpha;
    wxCheckBox* m_checkBox_minosity_size;
    wxStaticText* m_staticText_info;
    wxChoice* m_choice_step;
    wxButton* m_button_export;

    virtual void initial(wxInitDialogEvent& event) { event.Skip(); }
    virtual void on_erase(wxEraseEvent& event) { event.Skip(); }
    // A wheel turn over the painting view.
    virtual void zoom_view(wxMouseEvent& event) { event.Skip(); }
    virtual void set_face_place(wxMouseEvent& event) { event.Skip(); }
    virtual void wheel_x(wxMouseEvent& event) { event.Skip(); }
    virtual void value_check_x(wxCommandEvent& event) { event.Skip(); }
    virtual void x_value(wxCommandEvent& event) { event.Skip(); }
    virtual void y_wheel(wxMouseEvent& event) { event.Skip(); }
    virtual void value_check_y(wxCommandEvent& event) { event.Skip(); }
    virtual void y_value(wxCommandEvent& event) { event.Skip(); }
    virtual void px_wheel(wxMouseEvent& event) { event.Skip(); }
    virtual void value_check_px(wxCommandEvent& event) { event.Skip(); }
    virtual void py_wheel(wxMouseEvent& event) { event.Skip(); }
    virtual void value_check_py(wxCommandEvent& event) { event.Skip(); }
    virtual void view_face(wxCommandEvent& event) { event.Skip(); }
    virtual void select_face(wxCommandEvent& event) { event.Skip(); }
    virtual void add_faces(wxCommandEvent& event) { event.Skip(); }
    virtual void change_method(wxCommandEvent& event) { event.Skip(); }
    virtual void set_step(wxCommandEvent& event) { event.Skip(); }
    // The export button's handler ("export" itself is a keyword).
    virtual void export_(wxCommandEvent& event) { event.Skip(); }

  private:
    wxPanel* build_side_panel(wxWindow* parent);
    wxBoxSizer* build_status_row();
};

}  // namespace kestrune::design
