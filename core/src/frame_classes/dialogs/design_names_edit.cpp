// The names editor's layout.
#include "frame_classes/dialogs/design_names_edit.h"

#include <wx/artprov.h>
#include <wx/sizer.h>

#include "frame_classes/widgets/accessible_name.h"
#include "frame_classes/widgets/escape_closes.h"
#include "frame_classes/widgets/ui_text.h"
#include "frame_classes/widgets/window_placement.h"
#include "frame_classes/widgets/window_size.h"

namespace kestrune::design {

namespace {

// Builds the key and value editor as a single column: the list of existing rows, the two entry
// fields and a row of buttons. The constructor creates the controls, installs the sizer, sizes and
// places the window, and then binds the events. The handlers are virtual, so an override in a
// derived class receives them and does the actual editing. Nothing is loaded or stored here.
constexpr int border = 5;

}  // namespace

MyDialogKetValueSetting::MyDialogKetValueSetting(wxWindow* parent, wxWindowID id,
                                                 const wxString& title, const wxPoint& pos,
                                                 const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, wxS("MyDialogKetValueSetting")) {
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* column = new wxBoxSizer(wxVERTICAL);

    // The vertical scroll bar is always shown, so the row area does not change width as entries
    // come and go. Long rows can be scrolled sideways.
    m_listBox_name_exist = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                         nullptr, wxLB_SINGLE | wxLB_ALWAYS_SB | wxLB_HSCROLL,
                                         wxDefaultValidator, wxS("m_listBox_name_exist"));
    // The list is the only item with proportion 1, so all extra height of the dialog goes to it.
    column->Add(m_listBox_name_exist, 1, wxEXPAND | wxALL, border);
    column->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, border);

    // Both fields start blank and differ only in their window name. The lambda captures this
    // because the dialog is their parent.
    auto text_field = [this](const wxString& name) {
        return new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, name);
    };
    column->Add(new wxStaticText(this, wxID_ANY, wx_tr("键【KEY】")), 0, wxALL, border);
    m_textCtrl_new_key = text_field(wxS("m_textCtrl_new_key"));
    // The same text as the visible label above the field; change both together.
    set_accessible_name(*m_textCtrl_new_key, wx_tr("键【KEY】"));
    column->Add(m_textCtrl_new_key, 0, wxEXPAND | wxALL, border);
    column->Add(new wxStaticText(this, wxID_ANY, wx_tr("值【value】")), 0, wxALL, border);
    m_textCtrl_new_value = text_field(wxS("m_textCtrl_new_value"));
    set_accessible_name(*m_textCtrl_new_value, wx_tr("值【value】"));
    set_accessible_name(*m_listBox_name_exist, wx_tr("已有的名称"));
    column->Add(m_textCtrl_new_value, 0, wxEXPAND | wxALL, border);
    column->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, border);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_bpButton_import_names = new wxBitmapButton(
        this, wxID_ANY, wxArtProvider::GetBitmap(wxART_PLUS, wxART_BUTTON), wxDefaultPosition,
        wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator, wxS("m_bpButton_import_names"));
    describe_icon_button(*m_bpButton_import_names, wx_tr("加载键值对文件（json）"));
    row->Add(m_bpButton_import_names, 0, wxALL, border);
    // This line is vertical because it separates items in a horizontal row. wxEXPAND stretches it
    // to the height of the row.
    row->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
             wxEXPAND | wxALL, border);
    m_button_clear = new wxButton(this, wxID_ANY, wx_tr("清空"), wxDefaultPosition, wxDefaultSize,
                                  0, wxDefaultValidator, wxS("m_button_clear"));
    row->Add(m_button_clear, 0, wxALL, border);
    m_button_add = new wxButton(this, wxID_ANY, wx_tr("添加"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, wxS("m_button_add"));
    row->Add(m_button_add, 0, wxALL, border);
    column->Add(row, 0, wxEXPAND, 0);

    // From here on the dialog owns the column and the row nested in it. Layout relies on the sizer
    // being set already.
    SetSizer(column);
    Layout();
    size_from_contents(*this, size);
    centre_where_it_opens(*this);
    close_on_escape(*this);

    // The handler comes before the toolkit's default close handling. An override has to call Skip
    // or end the dialog itself, otherwise the close request is swallowed and the window stays
    // open.
    Bind(wxEVT_CLOSE_WINDOW, &MyDialogKetValueSetting::close_save, this);
    Bind(wxEVT_INIT_DIALOG, &MyDialogKetValueSetting::editor_init, this);
    // The toolkit sends this for a selection made by the user. Calling SetSelection from code does
    // not run edit_exist_item.
    m_listBox_name_exist->Bind(wxEVT_LISTBOX, &MyDialogKetValueSetting::edit_exist_item, this);
    m_listBox_name_exist->Bind(wxEVT_LISTBOX_DCLICK, &MyDialogKetValueSetting::view_item, this);
    m_bpButton_import_names->Bind(wxEVT_BUTTON, &MyDialogKetValueSetting::import_names, this);
    m_button_clear->Bind(wxEVT_BUTTON, &MyDialogKetValueSetting::clear_item, this);
    m_button_add->Bind(wxEVT_BUTTON, &MyDialogKetValueSetting::add_item, this);
}

}  // namespace kestrune::design
