// The face compositing dialog's layout.
#include "frame_classes/dialogs/design_face_match.h"
#include "frame_classes/widgets/bitmap_util.h"

#include <algorithm>

#include <wx/sizer.h>

#include "frame_classes/widgets/escape_closes.h"
#include "frame_classes/widgets/ui_text.h"
#include "frame_classes/widgets/wheel_to_fields.h"
#include "frame_classes/widgets/window_placement.h"
#include "frame_classes/widgets/window_size.h"

namespace kestrune::design {

namespace {

constexpr int border = 5;

// Makes a field that starts at "0". Nothing here limits the text to digits; edits go to the
// value_check handler the constructor binds to that field. The parent window owns the control.
wxTextCtrl* number_field(wxWindow* parent, const char* name, long style = 0) {
    return new wxTextCtrl(parent, wxID_ANY, wxS("0"), wxDefaultPosition, wxDefaultSize, style,
                          wxDefaultValidator, name);
}

// A notebook page with two labelled number fields.
wxPanel* coordinate_page(wxWindow* parent, const char* name, wxTextCtrl*& x, const char* x_name,
                         long x_style, wxTextCtrl*& y, const char* y_name) {
    // The page is created as a child of the notebook, as AddPage requires of its pages.
    auto* page =
        new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(page, wxID_ANY, wx_tr("左上角横坐标")), 0, wxALL, border);
    // x and y are references to the dialog's own pointers, so the fields land in its members while
    // the page itself is the return value. Only x takes a style, because only the first page's x
    // field has to report Enter.
    x = number_field(page, x_name, x_style);
    column->Add(x, 0, wxEXPAND | wxALL, border);
    column->Add(new wxStaticText(page, wxID_ANY, wx_tr("左上角纵坐标")), 0, wxALL, border);
    y = number_field(page, y_name);
    column->Add(y, 0, wxEXPAND | wxALL, border);
    page->SetSizer(column);
    return page;
}

// A divider for a horizontal row; wxEXPAND at the point of use stretches it to the row's height.
wxStaticLine* vertical_line(wxWindow* parent) {
    return new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
}

// The width the notebook's tab row takes when every tab shows; GTK puts the tabs that do not fit
// behind arrows. A tab is its label with GTK's padding (12 pixels a side in the default theme),
// border and the box wx puts the label in: about 40 pixels beside the text, a little more here
// to allow for other themes. The label's width is taken in bold, the wider of the two.
int tab_row_width(const wxNotebook* notebook) {
    // Labels 30, 60 and 45 pixels wide give 4 + 74 + 104 + 89 = 271. The pages must already be
    // added, since a notebook without pages gives just 4.
    constexpr int tab_chrome = 44;
    const wxFont bold = notebook->GetFont().Bold();
    int width = 2 * 2;  // the tab row's own border and padding
    for (std::size_t i = 0; i < notebook->GetPageCount(); ++i) {
        int text_width = 0;
        int text_height = 0;
        // The bold font is passed for measuring only; the notebook keeps its own font. The height
        // is asked for because the call wants a place to put it, and is not used.
        notebook->GetTextExtent(notebook->GetPageText(i), &text_width, &text_height, nullptr,
                                nullptr, &bold);
        width += text_width + tab_chrome;
    }
    return width;
}

}  // namespace

// Builds the view, the side panel and the status row, sizes the dialog, then binds the events. The
// bindings use control pointers that build_side_panel and build_status_row fill in, so both must
// run before them.
MyDialogAddFace::MyDialogAddFace(wxWindow* parent, wxWindowID id, const wxString& title,
                                 const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, wxS("MyDialogAddFace")) {
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* work_row = new wxBoxSizer(wxHORIZONTAL);
    m_scrolledWindow2 = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                             wxHSCROLL | wxVSCROLL, wxS("m_scrolledWindow2"));
    // One scroll step is 5 pixels each way. With a rate of zero the window would not scroll,
    // whatever its style says.
    m_scrolledWindow2->SetScrollRate(5, 5);
    m_scrolledWindow2->SetMinSize(
        scaled(*this, wxSize(160, 120)));  // room for a view of the painting
    auto* view_sizer = new wxBoxSizer(wxVERTICAL);
    m_bitmap_main_view =
        new wxStaticBitmap(m_scrolledWindow2, wxID_ANY, no_picture(), wxDefaultPosition,
                           wxDefaultSize, 0, wxS("m_bitmap_main_view"));
    view_sizer->Add(m_bitmap_main_view, 1, wxEXPAND | wxALL, border);
    // With a sizer set, the scrollable area follows the picture's own size plus its borders, so a
    // bitmap larger than the window can be scrolled.
    m_scrolledWindow2->SetSizer(view_sizer);
    work_row->Add(m_scrolledWindow2, 1, wxEXPAND | wxALL, border);
    work_row->Add(vertical_line(this), 0, wxEXPAND | wxALL, border);
    // Both halves have proportion 1, but build_side_panel gives the panel the same minimum and
    // maximum width.
    work_row->Add(build_side_panel(this), 1, wxEXPAND | wxALL, border);
    column->Add(work_row, 1, wxEXPAND, 0);

    column->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, border);
    column->Add(build_status_row(), 0, wxEXPAND, 0);

    SetSizer(column);
    Layout();
    // Sizing waits until the whole sizer tree is in place, and centring comes after it because the
    // position depends on the final size.
    size_from_contents(*this, size);
    centre_where_it_opens(*this);
    close_on_escape(*this);

    // wx sends this event when the dialog is about to be shown, so initial runs after
    // construction, with the controls in place.
    Bind(wxEVT_INIT_DIALOG, &MyDialogAddFace::initial, this);
    // With this handler bound, the default clearing of the background happens only if on_erase
    // skips the event.
    m_bitmap_main_view->Bind(wxEVT_ERASE_BACKGROUND, &MyDialogAddFace::on_erase, this);
    // Bound to the picture, not to the scrolled window, so the click position is counted from the
    // picture's own corner and needs no scroll offset added.
    m_bitmap_main_view->Bind(wxEVT_LEFT_DCLICK, &MyDialogAddFace::set_face_place, this);
    // GTK may give the turn to the picture or to the window it lies in.
    m_bitmap_main_view->Bind(wxEVT_MOUSEWHEEL, &MyDialogAddFace::zoom_view, this);
    m_scrolledWindow2->Bind(wxEVT_MOUSEWHEEL, &MyDialogAddFace::zoom_view, this);
    m_textCtrl_x_value->Bind(wxEVT_MOUSEWHEEL, &MyDialogAddFace::wheel_x, this);
    // wxEVT_TEXT also comes when code calls SetValue on the field, but not for ChangeValue. A
    // handler that writes to its own field through SetValue is therefore entered again.
    m_textCtrl_x_value->Bind(wxEVT_TEXT, &MyDialogAddFace::value_check_x, this);
    m_textCtrl_x_value->Bind(wxEVT_TEXT_ENTER, &MyDialogAddFace::x_value, this);
    m_textCtrl_y_value->Bind(wxEVT_MOUSEWHEEL, &MyDialogAddFace::y_wheel, this);
    m_textCtrl_y_value->Bind(wxEVT_TEXT, &MyDialogAddFace::value_check_y, this);
    // The y field does not report Enter (only x has wxTE_PROCESS_ENTER), so y_value is never
    // called; binding it would only trip wx's check.
    m_textCtrl_pic_x->Bind(wxEVT_MOUSEWHEEL, &MyDialogAddFace::px_wheel, this);
    m_textCtrl_pic_x->Bind(wxEVT_TEXT, &MyDialogAddFace::value_check_px, this);
    m_textCtrl_pic_y->Bind(wxEVT_MOUSEWHEEL, &MyDialogAddFace::py_wheel, this);
    m_textCtrl_pic_y->Bind(wxEVT_TEXT, &MyDialogAddFace::value_check_py, this);
    // Each page goes with the two fields coordinate_page put on it; a mix-up here would tie a page
    // to fields the user cannot see. The face preview page has no fields and is left out.
    pass_wheel_to_fields(m_panel7, {m_textCtrl_x_value, m_textCtrl_y_value});
    pass_wheel_to_fields(m_panel14, {m_textCtrl_pic_x, m_textCtrl_pic_y});
    m_listBox_import_face->Bind(wxEVT_LISTBOX, &MyDialogAddFace::view_face, this);
    m_listBox_import_face->Bind(wxEVT_LISTBOX_DCLICK, &MyDialogAddFace::select_face, this);
    m_button_add_face->Bind(wxEVT_BUTTON, &MyDialogAddFace::add_faces, this);
    m_checkBox_alpha->Bind(wxEVT_CHECKBOX, &MyDialogAddFace::change_method, this);
    m_choice_step->Bind(wxEVT_CHOICE, &MyDialogAddFace::set_step, this);
    m_button_export->Bind(wxEVT_BUTTON, &MyDialogAddFace::export_, this);
}

// Creates the controls in the order they appear, stores them in the dialog's members and returns
// the panel for the caller to place. The notebook must have its pages before the panel's width is
// worked out from their tabs.
wxPanel* MyDialogAddFace::build_side_panel(wxWindow* parent) {
    m_panel6 = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                           wxS("m_panel6"));
    auto* column = new wxBoxSizer(wxVERTICAL);

    m_notebook_info = new wxNotebook(m_panel6, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxNB_BOTTOM, wxS("m_notebook_info"));
    m_panel7 =
        coordinate_page(m_notebook_info, "m_panel7", m_textCtrl_x_value, "m_textCtrl_x_value",
                        wxTE_PROCESS_ENTER, m_textCtrl_y_value, "m_textCtrl_y_value");
    m_notebook_info->AddPage(m_panel7, wx_tr("接头"), false);
    m_panel14 = coordinate_page(m_notebook_info, "m_panel14", m_textCtrl_pic_x, "m_textCtrl_pic_x",
                                0, m_textCtrl_pic_y, "m_textCtrl_pic_y");
    // This page is added as the selected one, so the dialog opens on it although it is the second
    // tab.
    m_notebook_info->AddPage(m_panel14, wx_tr("立绘坐标"), true);
    m_panel_face = new wxPanel(m_notebook_info, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxTAB_TRAVERSAL, wxS("m_panel_face"));
    auto* face_sizer = new wxBoxSizer(wxVERTICAL);
    m_bitmap_face = new wxStaticBitmap(m_panel_face, wxID_ANY, no_picture(), wxDefaultPosition,
                                       wxDefaultSize, 0, wxS("m_bitmap_face"));
    face_sizer->Add(m_bitmap_face, 1, wxEXPAND | wxALL, border);
    m_panel_face->SetSizer(face_sizer);
    m_notebook_info->AddPage(m_panel_face, wx_tr("头预览"), false);
    // The notebook and the face list below both have proportion 1, so they share the spare height
    // equally.
    column->Add(m_notebook_info, 1, wxEXPAND | wxALL, border);
    // 192 pixels wide at 100 %, or wider when that is what it takes for every tab label to show.
    const int side_width =
        std::max(scaled(*parent, 192), tab_row_width(m_notebook_info) + 2 * border);
    // At 100 % a tab row of 271 gives max(192, 271 + 10) = 281, and one of 166 stays at 192. The
    // added 10 is the notebook's border on both sides. Equal minimum and maximum fix the width,
    // while -1 leaves the height free.
    m_panel6->SetMinSize(wxSize(side_width, -1));
    m_panel6->SetMaxSize(wxSize(side_width, -1));

    column->Add(new wxStaticLine(m_panel6, wxID_ANY), 0, wxEXPAND | wxALL, border);
    column->Add(new wxStaticText(m_panel6, wxID_ANY, wx_tr("导入的面部表情")), 0, wxALL, border);
    m_listBox_import_face = new wxListBox(m_panel6, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                          nullptr, wxLB_HSCROLL | wxLB_NEEDED_SB,
                                          wxDefaultValidator, wxS("m_listBox_import_face"));
    column->Add(m_listBox_import_face, 1, wxEXPAND | wxALL, border);
    m_button_add_face =
        new wxButton(m_panel6, wxID_ANY, wx_tr("添加表情…"), wxDefaultPosition, wxDefaultSize, 0,
                     wxDefaultValidator, wxS("m_button_add_face"));
    column->Add(m_button_add_face, 0, wxEXPAND | wxALL, border);
    column->Add(new wxStaticLine(m_panel6, wxID_ANY), 0, wxEXPAND | wxALL, border);

    // As a window style wxALIGN_RIGHT puts the box to the right of its text; the same flag in the
    // Add call moves the whole control to the panel's right edge.
    m_checkBox_alpha =
        new wxCheckBox(m_panel6, wxID_ANY, wx_tr("透明背景叠加"), wxDefaultPosition, wxDefaultSize,
                       wxALIGN_RIGHT, wxDefaultValidator, wxS("m_checkBox_alpha"));
    column->Add(m_checkBox_alpha, 0, wxALIGN_RIGHT | wxALL, border);
    // No handler is bound to this box here, so toggling it does nothing at once; its state has to
    // be read when it is needed.
    m_checkBox_minosity_size = new wxCheckBox(m_panel6, wxID_ANY, wx_tr("以最小尺寸导出"),
                                              wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT,
                                              wxDefaultValidator, wxS("m_checkBox_minosity_size"));
    column->Add(m_checkBox_minosity_size, 0, wxALIGN_RIGHT | wxALL, border);

    m_panel6->SetSizer(column);
    return m_panel6;
}

// The controls are children of the dialog itself, since a sizer is not a window. The caller must
// add the returned row to the dialog's sizer, which then owns it.
wxBoxSizer* MyDialogAddFace::build_status_row() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_staticText_info = new wxStaticText(this, wxID_ANY, wx_tr("NONE"), wxDefaultPosition,
                                         wxDefaultSize, 0, wxS("m_staticText_info"));
    // The status text takes the spare width and so pushes the step choice and the export button to
    // the right end.
    row->Add(m_staticText_info, 1, wxALIGN_CENTER_VERTICAL | wxALL, border);
    row->Add(vertical_line(this), 0, wxEXPAND | wxALL, border);
    row->Add(new wxStaticText(this, wxID_ANY, wx_tr("步长：")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
             border);
    // The choice holds text, so a handler has to turn the entry, or its index, into a number;
    // reordering this list changes what an index means. The count passed below follows the array.
    const wxString steps[] = {wxS("1"), wxS("25"), wxS("100"), wxS("250")};
    m_choice_step = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 static_cast<int>(std::size(steps)), steps, 0, wxDefaultValidator,
                                 wxS("m_choice_step"));
    // SetSelection raises no wxEVT_CHOICE, so set_step is not called for this first entry. Code
    // that keeps the step in a variable must start it at 1 to match.
    m_choice_step->SetSelection(0);
    row->Add(m_choice_step, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    row->Add(vertical_line(this), 0, wxEXPAND | wxALL, border);
    m_button_export = new wxButton(this, wxID_ANY, wx_tr("导出"), wxDefaultPosition, wxDefaultSize,
                                   0, wxDefaultValidator, wxS("m_button_export"));
    row->Add(m_button_export, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    return row;
}

}  // namespace kestrune::design
