// The settings dialog's layout.
#include "frame_classes/dialogs/design_setting.h"
#include "frame_classes/widgets/bitmap_util.h"

#include <iterator>

#include <wx/sizer.h>

#include "frame_classes/widgets/escape_closes.h"
#include "frame_classes/widgets/ui_text.h"
#include "frame_classes/widgets/window_placement.h"
#include "frame_classes/widgets/window_size.h"
#include "static_classes/static_data.h"

namespace kestrune::design {

namespace {

// Builds the settings dialog from two panels side by side above a standard button row. Each panel
// is made by its own method, which creates the controls, stores them in the members and returns
// the panel for the constructor to place. Both methods must run before the events are bound,
// because the bindings use the choices and buttons they create. The values set here are only
// starting values; reading and storing settings is left to the virtual handlers.
constexpr int border = 5;

wxStaticLine* vertical_line(wxWindow* parent) {
    return new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
}

wxCheckBox* check_box(wxWindow* parent, const wxString& label, const char* name) {
    return new wxCheckBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0,
                          wxDefaultValidator, wxString::FromUTF8(name));
}

// Makes a drop-down from a finished list of entries. The entries must not be empty, because the
// first one is selected at once.
wxChoice* choice(wxWindow* parent, const wxArrayString& entries, const char* name) {
    auto* control = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, entries, 0,
                                 wxDefaultValidator, wxString::FromUTF8(name));
    // A new wxChoice has no selection and would report wxNOT_FOUND. Selecting entry 0 makes a
    // valid index available from the start, and SetSelection sends no event.
    control->SetSelection(0);
    return control;
}

}  // namespace

MyDialogSetting::MyDialogSetting(wxWindow* parent, wxWindowID id, const wxString& title,
                                 const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, wxS("MyDialogSetting")) {
    SetSizeHints(wxDefaultSize, wxDefaultSize);

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_panel_left = build_left_panel();
    // Both panels have proportion 1, so they share the width that is left beside the line equally.
    row->Add(m_panel_left, 1, wxEXPAND | wxALL, border);
    row->Add(vertical_line(this), 0, wxEXPAND | wxALL, border);
    m_panel_right = build_right_panel();
    row->Add(m_panel_right, 1, wxEXPAND | wxALL, border);
    top->Add(row, 1, wxEXPAND, 0);
    top->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, border);

    // This sizer places the buttons in the order the platform expects, not in the order they are
    // added.
    auto* buttons = new wxStdDialogButtonSizer();
    // The standard ids matter twice: AddButton recognises the role of each button by its id, and
    // wxDialog handles clicks on these ids itself.
    m_sdbSizer1OK = new wxButton(this, wxID_OK, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, wxS("m_sdbSizer1OK"));
    m_sdbSizer1Apply = new wxButton(this, wxID_APPLY, wxEmptyString, wxDefaultPosition,
                                    wxDefaultSize, 0, wxDefaultValidator, wxS("m_sdbSizer1Apply"));
    m_sdbSizer1Cancel =
        new wxButton(this, wxID_CANCEL, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                     wxDefaultValidator, wxS("m_sdbSizer1Cancel"));
    buttons->AddButton(m_sdbSizer1OK);
    buttons->AddButton(m_sdbSizer1Apply);
    buttons->AddButton(m_sdbSizer1Cancel);
    // Realize does the placing, so it has to follow the last AddButton; a button added later would
    // not be arranged.
    buttons->Realize();
    m_sdbSizer1OK->SetDefault();  // Enter confirms, whichever control has the focus
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, border);

    SetSizer(top);
    Layout();
    size_from_contents(*this, size);
    centre_where_it_opens(*this);
    close_on_escape(*this);

    Bind(wxEVT_INIT_DIALOG, &MyDialogSetting::set_info, this);
    m_choice_inport_filter->Bind(wxEVT_CHOICE, &MyDialogSetting::import_filter, this);
    m_choice_export_division->Bind(wxEVT_CHOICE, &MyDialogSetting::output_group, this);
    m_button_updata_names->Bind(wxEVT_BUTTON, &MyDialogSetting::update_names, this);
    m_button_edit_names->Bind(wxEVT_BUTTON, &MyDialogSetting::edit_names, this);
    // The three handlers are bound to the buttons themselves and run before the dialog's own
    // button handling. If one skips the event, wxDialog goes on with its default: OK validates and
    // closes, Apply validates and transfers the data, Cancel closes. An override that does not
    // skip decides for itself whether the dialog closes.
    m_sdbSizer1Apply->Bind(wxEVT_BUTTON, &MyDialogSetting::apply_press, this);
    m_sdbSizer1Cancel->Bind(wxEVT_BUTTON, &MyDialogSetting::cancel_press, this);
    m_sdbSizer1OK->Bind(wxEVT_BUTTON, &MyDialogSetting::ok_press, this);
}

// The controls are children of the panel, not of the dialog, since the sizer set on the panel may
// only manage the panel's own children.
wxPanel* MyDialogSetting::build_left_panel() {
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                              wxS("m_panel_left"));
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_checkBox_ex_cn =
        check_box(panel, wx_tr("使用中文名作为导出文件名（如果可用）"), "m_checkBox_ex_cn");
    m_checkBox_new_dir =
        check_box(panel, wx_tr("在导出目标目录下新建导出文件夹"), "m_checkBox_new_dir");
    m_checkBox_open_dir =
        check_box(panel, wx_tr("完成后打开导出目标文件夹"), "m_checkBox_open_dir");
    // The only box ticked from the start; the others are created unticked.
    m_checkBox_open_dir->SetValue(true);
    m_checkBox_skip_exist =
        check_box(panel, wx_tr("跳过目标目录中已经存在的同名文件"), "m_checkBox_skip_exist");
    m_checkBox_clear_list = check_box(panel, wx_tr("导入时清空原有列表"), "m_checkBox_clear_list");
    m_checkBox_finish_exit = check_box(panel, wx_tr("完成任务后退出"), "m_checkBox_finish_exit");
    m_checkBox_ex_copy =
        check_box(panel, wx_tr("导出全部时同时拷贝不可还原"), "m_checkBox_ex_copy");

    column->Add(m_checkBox_ex_cn, 0, wxALL, border);
    column->Add(m_checkBox_new_dir, 0, wxALL, border);
    column->Add(new wxStaticLine(panel, wxID_ANY), 0, wxEXPAND | wxALL, border);
    column->Add(m_checkBox_open_dir, 0, wxALL, border);
    column->Add(m_checkBox_skip_exist, 0, wxALL, border);
    column->Add(m_checkBox_clear_list, 0, wxALL, border);
    column->Add(m_checkBox_finish_exit, 0, wxALL, border);
    column->Add(m_checkBox_ex_copy, 0, wxALL, border);
    column->Add(new wxStaticLine(panel, wxID_ANY), 0, wxEXPAND | wxALL, border);
    m_bitmap2 = new wxStaticBitmap(panel, wxID_ANY, missing_picture(), wxDefaultPosition,
                                   wxDefaultSize, 0, wxS("m_bitmap2"));
    // The picture takes the height left below the check boxes, as the only item of the column with
    // proportion 1.
    column->Add(m_bitmap2, 1, wxEXPAND | wxALL, border);
    panel->SetSizer(column);
    return panel;
}

wxPanel* MyDialogSetting::build_right_panel() {
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                              wxS("m_panel_right"));
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Captions are made unwrapped, so each stays on one line and counts with its full width when
    // the panel is measured.
    auto label = [panel](const wxString& text) {
        auto* control = new wxStaticText(panel, wxID_ANY, text);
        control->Wrap(-1);
        return control;
    };

    column->Add(label(wx_tr("导入文件筛选")), 0, wxALL, border);
    // The entries come from GlobalData instead of a list written here, so a change to the filters
    // is made there.
    m_choice_inport_filter =
        choice(panel, translated(GlobalData::import_filter_choices()), "m_choice_inport_filter");
    column->Add(m_choice_inport_filter, 0, wxEXPAND | wxALL, border);
    column->Add(new wxStaticLine(panel, wxID_ANY), 0, wxEXPAND | wxALL, border);

    column->Add(label(wx_tr("导出文件分类")), 0, wxALL, border);
    // A selection is known by its index: 0 is no grouping, 1 by ship name, 2 by picture type and 3
    // by whether the picture can be restored. Reordering the entries changes the meaning of an
    // index for code that reads it.
    const wxString divisions[] = {wx_tr("不分类"), wx_tr("按舰娘名称分类"), wx_tr("按立绘类型分类"),
                                  wx_tr("按可还原状态分类")};
    m_choice_export_division =
        choice(panel, wxArrayString(std::size(divisions), divisions), "m_choice_export_division");
    column->Add(m_choice_export_division, 0, wxEXPAND | wxALL, border);
    column->Add(label(wx_tr("PNG压缩")), 0, wxALL, border);
    // Index 0 is the smaller file and index 1 the faster export. The helper preselects index 0,
    // which agrees with the word for default in that label.
    const wxString compressions[] = {wx_tr("较小文件（默认）"), wx_tr("较快导出")};
    m_choice_png_compression = choice(panel, wxArrayString(std::size(compressions), compressions),
                                      "m_choice_png_compression");
    column->Add(m_choice_png_compression, 0, wxEXPAND | wxALL, border);
    column->Add(label(wx_tr("界面语言（重启后生效）")), 0, wxALL, border);
    // Each language by its own name, so that anyone finds theirs whatever the interface speaks.
    const wxString languages[] = {wx_tr("跟随系统"), wxString::FromUTF8("中文"), wxS("English")};
    // Index 0 follows the system, 1 is Chinese and 2 is English. Only the first entry goes through
    // translation.
    m_choice_ui_language =
        choice(panel, wxArrayString(std::size(languages), languages), "m_choice_ui_language");
    column->Add(m_choice_ui_language, 0, wxEXPAND | wxALL, border);
    column->Add(new wxStaticLine(panel, wxID_ANY), 0, wxEXPAND | wxALL, border);

    // Exact-fit buttons: with the toolkit's padding the pair is wider than half the dialog.
    auto* names = new wxBoxSizer(wxHORIZONTAL);
    m_button_updata_names =
        new wxButton(panel, wxID_ANY, wx_tr("更新本地化资源"), wxDefaultPosition, wxDefaultSize,
                     wxBU_EXACTFIT, wxDefaultValidator, wxS("m_button_updata_names"));
    m_button_edit_names =
        new wxButton(panel, wxID_ANY, wx_tr("编辑本地化资源"), wxDefaultPosition, wxDefaultSize,
                     wxBU_EXACTFIT, wxDefaultValidator, wxS("m_button_edit_names"));
    // Both buttons have proportion 1, so they share the spare width and the line between them
    // keeps its own.
    names->Add(m_button_updata_names, 1, wxALL, border);
    names->Add(vertical_line(panel), 0, wxEXPAND | wxALL, border);
    names->Add(m_button_edit_names, 1, wxALL, border);
    column->Add(names, 0, wxEXPAND, 0);
    column->Add(new wxStaticLine(panel, wxID_ANY), 0, wxEXPAND | wxALL, border);

    // The panel now owns the column and the nested button row. The constructor only has to place
    // the panel itself.
    panel->SetSizer(column);
    return panel;
}

}  // namespace kestrune::design
