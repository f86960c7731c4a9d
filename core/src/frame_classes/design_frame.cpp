// The main window's layout.
#include "frame_classes/design_frame.h"
#include "frame_classes/widgets/bitmap_util.h"

#include <algorithm>

#include <wx/settings.h>
#include <wx/sizer.h>

#include "frame_classes/main_menu.h"
#include "frame_classes/widgets/button_labels.h"
#include "frame_classes/widgets/ui_text.h"
#include "frame_classes/widgets/window_placement.h"
#include "frame_classes/widgets/window_size.h"
#include "static_classes/static_data.h"

namespace kestrune::design {

namespace {

// Builds the main window in one pass: controls, nested sizers, menu, size and position, then event
// bindings. The left panel with filter, tree, buttons and gauge has a fixed width, and the
// scrolled picture beside it takes the rest; the information line and status bar lie below. Events
// are bound last, when every control exists and the first sizing and centring are over. The
// bindings name virtual methods, so an event reaches the override of the derived class.
constexpr int border = 5;

// The parent must be the window whose sizer takes the line: the frame for the outer row, the panel
// for the rows inside it.
wxStaticLine* vertical_line(wxWindow* parent) {
    return new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
}

}  // namespace

MainFrame::MainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);

    // Has to run before the Bind calls below, because it also creates the choice, search field,
    // tree and buttons they use.
    m_panel_left = build_left_panel();
    row->Add(m_panel_left, 0, wxALL | wxEXPAND, border);
    row->Add(vertical_line(this), 0, wxALL | wxEXPAND, border);

    m_scrolledWindow2 = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                             wxHSCROLL | wxVSCROLL, wxS("m_scrolledWindow2"));
    // A scrolled window starts with a rate of zero, which means no scrolling at all; this sets
    // steps of 5 pixels both ways.
    m_scrolledWindow2->SetScrollRate(5, 5);
    auto* picture = new wxBoxSizer(wxHORIZONTAL);
    m_bitmap_show = new wxStaticBitmap(m_scrolledWindow2, wxID_ANY, no_picture(), wxDefaultPosition,
                                       wxDefaultSize, 0, wxS("m_bitmap_show"));
    // Proportion 1 gives the bitmap control the full width of the scrolled area, while its height
    // stays its own and is centred.
    picture->Add(m_bitmap_show, 1, wxALL | wxALIGN_CENTER_VERTICAL, picture_border);
    m_scrolledWindow2->SetSizer(picture);
    row->Add(m_scrolledWindow2, 1, wxALL | wxEXPAND, border);

    top->Add(row, 1, wxEXPAND, 0);
    top->Add(new wxStaticLine(this, wxID_ANY), 0, wxALL | wxEXPAND, border);
    // With wxST_NO_AUTORESIZE a new text does not change the control's size, so a long message
    // cannot disturb the layout. The Wrap(-1) below means no wrapping.
    m_staticText_info =
        new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                         wxST_NO_AUTORESIZE, wxS("m_staticText_info"));
    m_staticText_info->Wrap(-1);
    top->Add(m_staticText_info, 0, wxALL | wxEXPAND, border);

    SetSizer(top);
    Layout();
    m_statusBar1 = CreateStatusBar(1, wxSTB_SIZEGRIP, wxID_ANY, wxS("m_statusBar1"));
    menu_ids_ = build_main_menu(*this);
    // Comes after the sizer, status bar and menu, since the contents and the bars all count
    // towards the room the window needs. Centring follows because it depends on the final size.
    size_from_contents(*this, size, wxSize(512, 288));
    centre_where_it_opens(*this);

    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::exit, this);
    Bind(wxEVT_KEY_DOWN, &MainFrame::on_key_Down, this);
    Bind(wxEVT_MOVE_END, &MainFrame::resize, this);
    m_choice_filter->Bind(wxEVT_CHOICE, &MainFrame::filter_work, this);
    // Typing and Enter both lead to search(), so an override must cope with being called twice for
    // the same text. Enter arrives only because the field is made with wxTE_PROCESS_ENTER.
    m_searchCtrl1->Bind(wxEVT_TEXT, &MainFrame::search, this);
    m_searchCtrl1->Bind(wxEVT_TEXT_ENTER, &MainFrame::search, this);
    m_treeCtrl_info->Bind(wxEVT_TREE_SEL_CHANGED, &MainFrame::on_info_select, this);
    m_treeCtrl_info->Bind(wxEVT_LEFT_DOWN, &MainFrame::on_tree_click, this);
    m_treeCtrl_info->Bind(wxEVT_TREE_KEY_DOWN, &MainFrame::on_tree_key, this);
    m_button_work->Bind(wxEVT_BUTTON, &MainFrame::work, this);
    m_button_change->Bind(wxEVT_BUTTON, &MainFrame::choice_file, this);
    m_button_setting->Bind(wxEVT_BUTTON, &MainFrame::setting, this);
}

wxPanel* MainFrame::build_left_panel() {
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                              wxS("m_panel_left"));
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* filters = new wxBoxSizer(wxHORIZONTAL);
    m_choice_filter = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   translated(GlobalData::filter_choices()), 0, wxDefaultValidator,
                                   wxS("m_choice_filter"));
    // A new wxChoice has nothing selected. Index 0 must exist, so the list of filters may not be
    // empty; setting it from code sends no wxEVT_CHOICE.
    m_choice_filter->SetSelection(0);
    filters->Add(m_choice_filter, 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    filters->Add(vertical_line(panel), 0, wxALL | wxEXPAND, border);
    m_searchCtrl1 = new wxSearchCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                     wxDefaultSize, wxTE_CENTER | wxTE_PROCESS_ENTER,
                                     wxDefaultValidator, wxS("m_searchCtrl1"));
    m_searchCtrl1->ShowSearchButton(false);
    m_searchCtrl1->ShowCancelButton(true);
    filters->Add(m_searchCtrl1, 1, wxALL | wxALIGN_CENTER_VERTICAL, border);
    column->Add(filters, 0, wxEXPAND, 0);

    // The root item is hidden, so its children appear as the top level, and wxTR_SINGLE allows one
    // selected item at a time.
    m_treeCtrl_info =
        new wxTreeCtrl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxTR_DEFAULT_STYLE | wxTR_FULL_ROW_HIGHLIGHT | wxTR_HAS_BUTTONS |
                           wxTR_HAS_VARIABLE_ROW_HEIGHT | wxTR_HIDE_ROOT | wxTR_ROW_LINES |
                           wxTR_SINGLE | wxTR_TWIST_BUTTONS,
                       wxDefaultValidator, wxS("m_treeCtrl_info"));
    column->Add(m_treeCtrl_info, 1, wxALL | wxEXPAND, border);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The buttons are children of the panel, not of the frame, because the panel's sizer places
    // them.
    auto make_button = [panel](const wxString& label, const char* name) {
        return new wxButton(panel, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, wxString::FromUTF8(name));
    };
    m_button_work = make_button(wx_tr("导出"), "m_button_work");
    m_button_change = make_button(wx_tr("选择对应文件"), "m_button_change");
    m_button_setting = make_button(wx_tr("设置"), "m_button_setting");
    // Equal proportions share the spare width evenly among the three buttons; the lines between
    // them keep their own width.
    buttons->Add(m_button_work, 1, wxALL, border);
    buttons->Add(vertical_line(panel), 0, wxALL | wxEXPAND, border);
    buttons->Add(m_button_change, 1, wxALL, border);
    buttons->Add(vertical_line(panel), 0, wxALL | wxEXPAND, border);
    buttons->Add(m_button_setting, 1, wxALL, border);
    column->Add(buttons, 0, wxEXPAND, 0);

    // The range is 100, so values set on the gauge run from 0 to 100.
    m_gauge_state = new wxGauge(panel, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize,
                                wxGA_HORIZONTAL, wxDefaultValidator, wxS("m_gauge_state"));
    m_gauge_state->SetValue(0);
    column->Add(m_gauge_state, 0, wxALL | wxEXPAND, border);

    panel->SetSizer(column);
    // As wide as drawn for 100 %, at the display's scale, or as wide as the filter row and the
    // button labels need, whatever the window's width.
    const int width = std::max(
        {scaled(*this, left_panel_width), filters->CalcMin().GetWidth(), labels_width(*buttons)});
    // Equal minimum and maximum pin the width, and -1 leaves the height free. At a scale of 200 %
    // the drawn width is 650; if the filter row needs 700 and the labels 600, the panel becomes
    // 700 wide.
    panel->SetMinSize(wxSize(width, -1));
    panel->SetMaxSize(wxSize(width, -1));
    return panel;
}

}  // namespace kestrune::design
