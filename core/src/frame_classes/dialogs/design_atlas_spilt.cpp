// Layout of the atlas split dialog, and the file picker that asks our chooser.
#include "frame_classes/dialogs/design_atlas_spilt.h"
#include "frame_classes/widgets/bitmap_util.h"

#include <utility>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/statline.h>
#include <wx/toplevel.h>

#include "base/guard.h"
#include "frame_classes/widgets/escape_closes.h"
#include "frame_classes/widgets/ui_text.h"
#include "frame_classes/widgets/window_placement.h"
#include "frame_classes/widgets/window_size.h"

namespace kestrune::design {

// ---- ChooserFilePicker -----------------------------------------------------------------------

ChooserFilePicker::ChooserFilePicker(wxWindow* parent, wxWindowID id, const wxString& path,
                                     const wxString& message, const wxString& wildcard,
                                     const wxPoint& pos, const wxSize& size, long style,
                                     const wxString& name)
    : wxFilePickerCtrl(parent, id, path, message, wildcard, pos, size, style, wxDefaultValidator,
                       name),
      message_(message),
      wildcard_(wildcard) {
    // Bound after the button's own handler, so it is asked first and can keep wx's dialog away.
    GetPickerCtrl()->Bind(wxEVT_BUTTON, &ChooserFilePicker::browse, this);
}

// Builds the request from the picker's accepted path, not from text still being typed.
// "/a/b.atlas" gives folder "/a" and name "b.atlas"; an empty path leaves both empty.
ChooserRequest ChooserFilePicker::browse_request() {
    ChooserRequest request;
    // The parent is the window that holds the picker, so a modal chooser belongs to the dialog
    // rather than to this small control.
    request.parent = wxGetTopLevelParent(this);
    request.message = message_;
    const wxFileName current(GetPath());
    request.default_dir = current.GetPath();
    request.default_name = current.GetFullName();
    request.wildcard = wildcard_;
    // Picker and file-dialog flags are separate sets of bits, so they are translated pair by pair.
    // The atlas picker below yields open, file-must-exist and change-dir; its wxFLP_SMALL and
    // wxFLP_USE_TEXTCTRL have no file-dialog counterpart and are dropped.
    const std::pair<long, long> flags[] = {{wxFLP_OPEN, wxFD_OPEN},
                                           {wxFLP_SAVE, wxFD_SAVE},
                                           {wxFLP_OVERWRITE_PROMPT, wxFD_OVERWRITE_PROMPT},
                                           {wxFLP_FILE_MUST_EXIST, wxFD_FILE_MUST_EXIST},
                                           {wxFLP_CHANGE_DIR, wxFD_CHANGE_DIR}};
    for (const auto& [picker_flag, dialog_flag] : flags)
        if (HasFlag(picker_flag)) request.style |= dialog_flag;
    return request;
}

// Skipping lets the click go on to the button's own handler, which opens wx's dialog. Once a
// chooser is set the event stops here, otherwise the user would be asked twice.
void ChooserFilePicker::browse(wxCommandEvent& event) {
    if (!chooser_) {
        event.Skip();
        return;
    }
    // ProcessEvent calls its handlers before it returns, so they run inside this guard along with
    // the chooser.
    run_guarded("file picker", [this] {
        const std::optional<wxString> chosen = chooser_(browse_request());
        if (!chosen) return;
        // SetPath raises no event, so the change is announced by hand, and only after the picker
        // holds the new path. Unlike a typed path, the same file chosen again is announced again,
        // which cuts the atlas once more.
        SetPath(*chosen);
        wxFileDirPickerEvent changed(GetEventType(), this, GetId(), *chosen);
        GetEventHandler()->ProcessEvent(changed);
    });
}

void ChooserFilePicker::UpdatePickerFromTextCtrl() {
    // wx would announce every keystroke and, with wxFLP_CHANGE_DIR, try to make each half-typed
    // path the working folder; a typed path is taken only once it names an existing file, and
    // typing is no chooser's confirmation, so the working folder stays.
    const wxString path = GetTextCtrlValue();
    // GetPath() gives the last accepted path, so text that returns to it raises no second event.
    if (path == GetPath()) return;
    // A folder or an empty field is not an existing file, so clearing the text keeps the last
    // accepted path. A shorter name on the way counts too: if a.atlas exists, typing a.atlas.txt
    // announces a.atlas first.
    if (HasFlag(wxFLP_FILE_MUST_EXIST) && !wxFileName::FileExists(path)) return;
    // Sets the path on the button part alone; the picker's own SetPath would also rewrite the text
    // field under the user's cursor.
    m_pickerIface->SetPath(path);
    wxFileDirPickerEvent changed(GetEventType(), this, GetId(), path);
    GetEventHandler()->ProcessEvent(changed);
}

// ---- MyDialogAtlasSpilt ----------------------------------------------------------------------

namespace {

// Pixels on each side that an item's flags name; two neighbours with wxALL end up 10 apart.
constexpr int border = 5;

wxStaticLine* vertical_line(wxWindow* parent) {
    return new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
}

}  // namespace

// Builds the controls, settles the size, then binds the events. The handlers are virtual, so the
// bound pointers reach the overrides in AtlasSpiltFrame.
MyDialogAtlasSpilt::MyDialogAtlasSpilt(wxWindow* parent, wxWindowID id, const wxString& title,
                                       const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    SetSizeHints(wxDefaultSize, wxDefaultSize);

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);

    m_panel8 = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                           wxS("m_panel8"));
    auto* panel_sizer = new wxBoxSizer(wxVERTICAL);
    m_staticText_target_name =
        new wxStaticText(m_panel8, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                         wxS("m_staticText_target_name"));
    panel_sizer->Add(m_staticText_target_name, 0, wxALL, border);
    // wxFLP_USE_TEXTCTRL gives the picker the text field that AtlasSpiltFrame::drop_windows()
    // hands out, and wxFLP_FILE_MUST_EXIST is the flag UpdatePickerFromTextCtrl tests before it
    // takes typed text.
    m_filePicker_target_atlas =
        new ChooserFilePicker(m_panel8, wxID_ANY, wxEmptyString, wxS("Select a file"),
                              wx_tr("atlas切割信息文件(*.atlas;*.atlas.txt)|*.atlas;*.atlas.txt"),
                              wxDefaultPosition, wxDefaultSize,
                              wxFLP_CHANGE_DIR | wxFLP_DEFAULT_STYLE | wxFLP_FILE_MUST_EXIST |
                                  wxFLP_OPEN | wxFLP_SMALL | wxFLP_USE_TEXTCTRL,
                              wxS("m_filePicker_target_atlas"));
    panel_sizer->Add(m_filePicker_target_atlas, 0, wxALL | wxEXPAND, border);
    m_listBox_spilt_items =
        new wxListBox(m_panel8, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE,
                      wxDefaultValidator, wxS("m_listBox_spilt_items"));
    // The list alone has a proportion, so it takes the height the label and the picker leave.
    panel_sizer->Add(m_listBox_spilt_items, 1, wxALL | wxEXPAND, border);
    m_panel8->SetSizer(panel_sizer);
    row->Add(m_panel8, 1, wxEXPAND | wxALL, border);

    row->Add(vertical_line(this), 0, wxALL | wxEXPAND, border);
    m_bitmap_show = new wxStaticBitmap(this, wxID_ANY, no_picture(), wxDefaultPosition,
                                       wxDefaultSize, 0, wxS("m_bitmap_show"));
    row->Add(m_bitmap_show, 1, wxALL | wxEXPAND, border);
    top->Add(row, 1, wxEXPAND, 0);

    top->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, border);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    m_sdbSizer2 = new wxStdDialogButtonSizer();
    m_sdbSizer2Save = new wxButton(this, wxID_SAVE, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   0, wxDefaultValidator, wxS("m_sdbSizer2Save"));
    m_sdbSizer2->AddButton(m_sdbSizer2Save);
    m_sdbSizer2Cancel =
        new wxButton(this, wxID_CANCEL, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                     wxDefaultValidator, wxS("m_sdbSizer2Cancel"));
    m_sdbSizer2->AddButton(m_sdbSizer2Cancel);
    // Realize() puts the added buttons in the platform's order, so it must follow the last
    // AddButton.
    m_sdbSizer2->Realize();
    m_sdbSizer2Save->SetDefault();  // Enter confirms, whichever control has the focus
    bottom->Add(m_sdbSizer2, 0, wxEXPAND, 0);
    bottom->Add(vertical_line(this), 0, wxALL | wxEXPAND, border);
    // A long status (a failure naming a file) is shown whole, over as many lines as it needs.
    m_staticText_info = new WrappingLabel(this, wxID_ANY, wx_tr("就绪"), wxDefaultPosition,
                                          wxDefaultSize, 0, wxS("m_staticText_info"));
    bottom->Add(m_staticText_info, 1, wxALL | wxALIGN_CENTER_VERTICAL, border);
    top->Add(bottom, 0, wxEXPAND, 0);

    SetSizer(top);
    // AtlasSpiltFrame copies m_bitmap_show's size as soon as this constructor returns and fits the
    // pieces it shows to it, so the layout must be settled in here.
    Layout();
    // It can grow, never below the size it opens with.
    size_from_contents(*this, size, size);
    centre_where_it_opens(*this);
    close_on_escape(*this);

    m_filePicker_target_atlas->Bind(wxEVT_FILEPICKER_CHANGED, &MyDialogAtlasSpilt::load_atlas,
                                    this);
    m_listBox_spilt_items->Bind(wxEVT_LISTBOX, &MyDialogAtlasSpilt::view_item, this);
    // A double click saves the selected piece, while the Save button bound below saves the whole
    // list.
    m_listBox_spilt_items->Bind(wxEVT_LISTBOX_DCLICK, &MyDialogAtlasSpilt::save_item, this);
    // exit() only skips, so the click reaches wxDialog's own handling of wxID_CANCEL, which closes
    // the dialog. An override that does not skip would have to close it itself.
    m_sdbSizer2Cancel->Bind(wxEVT_BUTTON, &MyDialogAtlasSpilt::exit, this);
    m_sdbSizer2Save->Bind(wxEVT_BUTTON, &MyDialogAtlasSpilt::save_all, this);
}

}  // namespace kestrune::design
