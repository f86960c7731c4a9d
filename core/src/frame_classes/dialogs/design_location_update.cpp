// Layout of the localisation update dialog.
#include "frame_classes/dialogs/design_location_update.h"

#include <wx/artprov.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "frame_classes/widgets/accessible_name.h"
#include "frame_classes/widgets/escape_closes.h"
#include "frame_classes/widgets/ui_text.h"
#include "frame_classes/widgets/window_placement.h"
#include "frame_classes/widgets/window_size.h"

namespace kestrune::design {

namespace {

// Builds the dialog's controls and wires them to the virtual handlers. The small helpers create
// named controls, and the constructor nests them in sizers: a row with the source column, the
// comparison tree and the apply buttons, then a line and the status text below. The sizer tree is
// installed before the window is sized, centred and given its Escape handling, and the events are
// bound last, when every control they name exists. No data is handled here, so a derived class
// supplies the behaviour by overriding the handlers.
constexpr int border = 5;

// The name becomes the window name, not the visible label. It is passed as UTF-8 bytes and
// converted here. The parent window owns the returned button and deletes it.
wxButton* make_button(wxWindow* parent, const wxString& label, const char* name) {
    return new wxButton(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0,
                        wxDefaultValidator, wxString::FromUTF8(name));
}

// The picture is asked for as wxART_BUTTON, so the art provider picks the size that suits a
// button. There is no text on it, which is why the constructor also gives each such button a
// description.
wxBitmapButton* make_art_button(wxWindow* parent, const wxArtID& art, const char* name) {
    return new wxBitmapButton(parent, wxID_ANY, wxArtProvider::GetBitmap(art, wxART_BUTTON),
                              wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator,
                              wxString::FromUTF8(name));
}

wxStaticLine* vertical_line(wxWindow* parent) {
    return new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
}

}  // namespace

MyDialogUpdateLocation::MyDialogUpdateLocation(wxWindow* parent, wxWindowID id,
                                               const wxString& title, const wxPoint& pos,
                                               const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    // Default sizes set neither a minimum nor a maximum, so the hints do not limit the sizing done
    // at the end of the constructor.
    SetSizeHints(wxDefaultSize, wxDefaultSize);

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);

    auto* sources = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxBoxSizer(wxHORIZONTAL);
    m_staticText_local = new wxStaticText(this, wxID_ANY, wx_tr("本地化"), wxDefaultPosition,
                                          wxDefaultSize, 0, wxS("m_staticText_local"));
    heading->Add(m_staticText_local, 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    m_bpButton_remove = make_art_button(this, wxART_MINUS, "m_bpButton_remove");
    describe_icon_button(*m_bpButton_remove, wx_tr("删除所选的本地化资源"));
    heading->Add(m_bpButton_remove, 0, wxALL, border);
    m_bpButton_add = make_art_button(this, wxART_PLUS, "m_bpButton_add");
    describe_icon_button(*m_bpButton_add, wx_tr("添加本地化资源"));
    heading->Add(m_bpButton_add, 0, wxALL, border);
    sources->Add(heading, 0, wxEXPAND, 0);
    m_listBox_select =
        new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                      wxLB_SINGLE | wxLB_NEEDED_SB, wxDefaultValidator, wxS("m_listBox_select"));
    set_accessible_name(*m_listBox_select, wx_tr("本地化"));
    // Proportion 1 gives the list the spare height of the column, while the heading and the load
    // button keep their own heights.
    sources->Add(m_listBox_select, 1, wxALL | wxEXPAND, border);
    sources->Add(new wxStaticLine(this, wxID_ANY), 0, wxALL | wxEXPAND, border);
    m_button_load_file = make_button(this, wx_tr("加载文件"), "m_button_load_file");
    sources->Add(m_button_load_file, 0, wxALL | wxEXPAND, border);
    // Proportion 0 keeps this column at its natural width. Of the row's items only the tree has
    // proportion 1, so widening the dialog widens the tree.
    row->Add(sources, 0, wxEXPAND, 0);

    row->Add(vertical_line(this), 0, wxALL | wxEXPAND, border);
    // The root is hidden, so its direct children appear as the top level of the tree. Code that
    // fills it still has to add a root first.
    m_treeCtrl_info = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_TWIST_BUTTONS,
                                     wxDefaultValidator, wxS("m_treeCtrl_info"));
    set_accessible_name(*m_treeCtrl_info, wx_tr("对比结果"));
    row->Add(m_treeCtrl_info, 1, wxALL | wxEXPAND, border);
    row->Add(vertical_line(this), 0, wxALL | wxEXPAND, border);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    m_button_apply_all = make_button(this, wx_tr("应用-全部"), "m_button_apply_all");
    m_button_apply_new = make_button(this, wx_tr("应用-新增"), "m_button_apply_new");
    m_button_apply_cover = make_button(this, wx_tr("应用-覆盖"), "m_button_apply_cover");
    m_button_cancel = make_button(this, wx_tr("取消"), "m_button_cancel");
    // The order in the braces is the order of the buttons from top to bottom.
    for (wxButton* button :
         {m_button_apply_all, m_button_apply_new, m_button_apply_cover, m_button_cancel})
        buttons->Add(button, 0, wxALL, border);
    row->Add(buttons, 0, wxEXPAND, 0);

    top->Add(row, 1, wxEXPAND, 0);
    top->Add(new wxStaticLine(this, wxID_ANY), 0, wxALL | wxEXPAND, border);
    m_staticText_info = new wxStaticText(this, wxID_ANY, wx_tr("None"), wxDefaultPosition,
                                         wxDefaultSize, 0, wxS("m_staticText_info"));
    // A width of -1 turns wrapping off, so a long status text stays on its line unless it contains
    // line breaks itself.
    m_staticText_info->Wrap(-1);
    top->Add(m_staticText_info, 0, wxALL | wxEXPAND, border);

    // The dialog takes ownership of the whole sizer tree here. The sizer has to be in place before
    // Layout, which has nothing to arrange without it.
    SetSizer(top);
    Layout();
    size_from_contents(*this, size);
    centre_where_it_opens(*this);
    close_on_escape(*this);

    // The pointers name virtual methods, so each event reaches the override of a derived class
    // even though the binding is made in this base constructor.
    Bind(wxEVT_INIT_DIALOG, &MyDialogUpdateLocation::MyDialogUpdateLocationOnInitDialog, this);
    m_bpButton_remove->Bind(wxEVT_BUTTON, &MyDialogUpdateLocation::remove_data, this);
    m_bpButton_add->Bind(wxEVT_BUTTON, &MyDialogUpdateLocation::add_local, this);
    // Only a double click asks for the information; merely selecting a row does not call
    // request_info.
    m_listBox_select->Bind(wxEVT_LISTBOX_DCLICK, &MyDialogUpdateLocation::request_info, this);
    m_button_load_file->Bind(wxEVT_BUTTON, &MyDialogUpdateLocation::load_file, this);
    m_button_apply_all->Bind(wxEVT_BUTTON, &MyDialogUpdateLocation::apply_all, this);
    m_button_apply_new->Bind(wxEVT_BUTTON, &MyDialogUpdateLocation::apply_new, this);
    m_button_apply_cover->Bind(wxEVT_BUTTON, &MyDialogUpdateLocation::apply_cover, this);
    // The button was made with wxID_ANY, so the toolkit's own handling of wxID_CANCEL does not
    // apply to its click and closing is left to this handler.
    m_button_cancel->Bind(wxEVT_BUTTON, &MyDialogUpdateLocation::cancel, this);
}

}  // namespace kestrune::design
