// The main window's menu: opening folders and files through the system's choosers (imported as
// a drop of them is), the other commands of the menu, and the hint shown before anything is open.
#include <string>
#include <vector>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>

#include "frame_classes/main_frame.h"
#include "frame_classes/widgets/ui_text.h"
#include "platform/files.h"

namespace kestrune {

namespace fs = std::filesystem;

namespace {

wxString wx_path(const fs::path& path) {
    return wxString::FromUTF8(files::to_utf8(path));
}

}  // namespace

// The braces fill the command set by position: open folder, open files, export, settings, quit,
// about. An entry added or moved here must match the field order that bind_main_menu reads by
// name.
void MainFrame::add_menu() {
    // Turns a member function into a callback that runs inside guarded under the given name. Only
    // the pointer to that name is kept, so pass a string literal.
    auto command = [this](const char* where, void (MainFrame::*body)()) {
        return [this, where, body] { guarded(where, [this, body] { (this->*body)(); }); };
    };
    bind_main_menu(
        *this, menu_ids_,
        {command("open_folder", &MainFrame::open_folder_command),
         command("open_files", &MainFrame::open_files_command),
         [this] {
             // work expects a button event, so the menu entry makes one with the button's id. It
             // needs no guarded here because work has its own.
             wxCommandEvent event(wxEVT_BUTTON, m_button_work->GetId());
             work(event);
         },
         [this] {
             wxCommandEvent event(wxEVT_BUTTON, m_button_setting->GetId());
             setting(event);
         },
         [this] { Close(); }, [this] { guarded("about", [this] { show_about_box(this); }); }});
    start_hint_ =
        std::make_unique<StartHint>(m_scrolledWindow2, [this] { return painting_work_.empty(); });
}

void MainFrame::open_folder_command() {
    if (!takes_drops()) return;
    const auto chosen = desktop_.choose_folder(
        {this, wx_tr("打开文件夹"), wx_path(remembered_folders_.last_import_folder()),
         wxEmptyString, wxEmptyString, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST});
    if (!chosen) return;
    // The next chooser opens where this one was left: beside the folder just taken.
    const fs::path folder = files::from_utf8(chosen->utf8_string());
    // Taking /art/set remembers /art. A root such as / has no relative part and is remembered
    // itself.
    remembered_folders_.remember_import_folder(folder.has_relative_path() ? folder.parent_path()
                                                                          : folder);
    drop_files({chosen->utf8_string()});
}

void MainFrame::open_files_command() {
    if (!takes_drops()) return;
    const auto chosen = desktop_.choose_open_files(
        {this, wx_tr("打开文件"), wx_path(remembered_folders_.last_import_folder()), wxEmptyString,
         wx_tr("贴图和网格 (*.png; *.obj)|*.png;*.PNG;*.obj;*.OBJ|所有文件|*"),
         wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE});
    // An empty selection must stop here, since paths.front() below needs at least one entry.
    if (!chosen || chosen->empty()) return;
    std::vector<std::string> paths;
    for (const wxString& path : *chosen) paths.push_back(path.utf8_string());
    remembered_folders_.remember_import_folder(files::from_utf8(paths.front()).parent_path());
    // The whole selection goes over in one call, while the folder remembered comes from its first
    // file alone.
    drop_files(paths);
}

wxString MainFrame::export_start_folder() const {
    return wx_path(remembered_folders_.last_export_folder());
}

// Stores the folder as given, not its parent as the import side does, so a caller holding a file
// path must cut off the name first, as export_choice does.
void MainFrame::remember_export_folder(const wxString& folder) {
    remembered_folders_.remember_export_folder(files::from_utf8(folder.utf8_string()));
}

}  // namespace kestrune
