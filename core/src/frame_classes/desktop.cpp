// The real desktop services.
#include "frame_classes/desktop.h"

#include <utility>

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/timer.h>

#include "platform/files.h"
#include "platform/open_folder.h"

namespace kestrune {

namespace {

// Runs the wx choosers and follows folder launches until they have answered. A chooser blocks in
// its modal dialog until the user is done. open_folder() instead records a launch in openings_ and
// returns; look_in() then checks the list, at once and on each timer tick, and passes failures to
// their callbacks. Timer and callbacks run on the GUI thread.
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

// Opening and saving share one dialog function; the style flags in the request make the
// difference.
std::optional<wxString> WxDesktop::choose_save_file(const ChooserRequest& r) {
    return pick_file(r);
}

std::vector<wxString> WxDesktop::choose_open_files(const ChooserRequest& r) {
    wxFileDialog dialog(r.parent, r.message, r.default_dir, r.default_name, r.wildcard, r.style);
    if (dialog.ShowModal() != wxID_OK) return {};
    wxArrayString paths;
    dialog.GetPaths(paths);
    return {paths.begin(), paths.end()};
}

// Owned by the desktop it refers to, so the reference stays good for as long as the timer exists.
class WxDesktop::Poll : public wxTimer {
  public:
    explicit Poll(WxDesktop& desktop) : desktop_(desktop) {}
    void Notify() override { desktop_.look_in(); }

  private:
    WxDesktop& desktop_;
};

WxDesktop::WxDesktop() = default;

// Defined here, where FolderOpening and Poll are complete types, as destroying the unique_ptr
// members requires.
WxDesktop::~WxDesktop() = default;

void WxDesktop::open_folder(const wxString& path, OpenFailed failed) {
    openings_.push_back(
        {std::make_unique<FolderOpening>(files::from_utf8(path.utf8_string())), std::move(failed)});
    // Looking in right away reports an immediate failure without waiting for a tick, and starts
    // the timer if an answer is still due.
    look_in();
}

void WxDesktop::look_in() {
    // Answered launchers are taken out before anyone is told, since a report may open another.
    std::vector<std::pair<std::string, OpenFailed>> failures;
    std::erase_if(openings_, [&](Opening& opening) {
        // Three outcomes: no value means still waiting, so the entry stays; an empty text means
        // success and removes it silently; any other text is the reason for a failure.
        const auto outcome = opening.launch->outcome();
        if (!outcome) return false;
        if (!outcome->empty()) failures.emplace_back(*outcome, std::move(opening.failed));
        return true;
    });
    if (openings_.empty()) {
        if (poll_) poll_->Stop();
    } else {
        // One timer serves all openings. It is not started again while running, since that would
        // begin its 250 ms anew and put off the next look.
        if (!poll_) poll_ = std::make_unique<Poll>(*this);
        // A launcher may run as long as the browser it started: looking in is cheap.
        if (!poll_->IsRunning()) poll_->Start(250);
    }
    // Runs after the timer is settled: a callback that opens another folder enters look_in() again
    // and may start the timer, and nothing below stops it.
    for (auto& [reason, failed] : failures)
        if (failed) failed(reason);
}

void WxDesktop::end_program() {
    if (wxTheApp) wxTheApp->ExitMainLoop();
}

}  // namespace kestrune
