// The real desktop services.
#include "frame_classes/desktop.h"

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace kestrune {

namespace {

std::optional<wxString> pick_file(const ChooserRequest& r) {
    wxFileDialog dialog(r.parent, r.message, r.default_dir, r.default_name, r.wildcard, r.style);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath();
}

}  // namespace

std::optional<wxString> WxDesktop::choose_folder(const ChooserRequest& r) {
    wxDirDialog dialog(r.parent, r.message, r.default_dir, r.style);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath();
}

std::optional<wxString> WxDesktop::choose_open_file(const ChooserRequest& r) {
    return pick_file(r);
}

std::optional<wxString> WxDesktop::choose_save_file(const ChooserRequest& r) {
    return pick_file(r);
}

void WxDesktop::open_folder(const wxString& path) {
    // An argument vector, never a shell command line: the path stays one argument whatever it
    // holds. Relative paths are made absolute so a leading '-' cannot read as an option.
    wxFileName name = wxFileName::DirName(path);
    name.MakeAbsolute();
    const wxString folder = name.GetFullPath();
#ifdef __WXGTK__
    const wchar_t* argv[] = {L"xdg-open", folder.wc_str(), nullptr};
    wxExecute(argv, wxEXEC_ASYNC | wxEXEC_HIDE_CONSOLE);
#else
    wxLaunchDefaultApplication(folder);
#endif
}

void WxDesktop::end_program() {
    if (wxTheApp) wxTheApp->ExitMainLoop();
}

}  // namespace kestrune
