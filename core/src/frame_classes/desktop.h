// The desktop services the windows use — file and folder choosers, showing a folder in the file
// browser, ending the program — behind one interface, so tests can script them; and, since the
// desktop lasts as long as the program, the threads that may outlive their windows.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>
#include <wx/window.h>

#include "thread_classes/background_threads.h"

namespace kestrune {

// What a file or folder chooser is asked to show.
struct ChooserRequest {
    wxWindow* parent = nullptr;
    wxString message;
    wxString default_dir;
    wxString default_name;
    wxString wildcard;  // files only
    long style = 0;     // the wx dialog style flags
};

class Desktop {
  public:
    virtual ~Desktop() = default;

    // Each chooser gives the picked path, or no value when the user cancels.
    virtual std::optional<wxString> choose_folder(const ChooserRequest& request) = 0;
    virtual std::optional<wxString> choose_open_file(const ChooserRequest& request) = 0;
    virtual std::optional<wxString> choose_save_file(const ChooserRequest& request) = 0;
    // Several files at once (the style holds wxFD_MULTIPLE): every picked path, or no value
    // when the user cancels. Services that pick one file at a time give that one.
    virtual std::optional<std::vector<wxString>> choose_open_files(const ChooserRequest& request) {
        if (auto one = choose_open_file(request)) return std::vector<wxString>{*one};
        return std::nullopt;
    }

    // Called on the GUI thread with the reason when a folder could not be shown.
    using OpenFailed = std::function<void(const std::string& reason)>;

    // Shows the folder in the desktop's file browser; the path is passed as one argument. When
    // that fails, at once or once the desktop has answered, `failed` is told why.
    virtual void open_folder(const wxString& path, OpenFailed failed) = 0;

    // Ends the program once the current event is handled.
    virtual void end_program() = 0;

    // Work that goes on after its window has closed (a cancelled fetch winding down); the
    // desktop joins it when it goes, at the end of the program.
    BackgroundThreads& background() { return background_; }

  private:
    BackgroundThreads background_;
};

class FolderOpening;

// The real services: wx dialogs, the desktop's launcher, the application's main loop.
class WxDesktop : public Desktop {
  public:
    WxDesktop();
    ~WxDesktop() override;

    std::optional<wxString> choose_folder(const ChooserRequest& request) override;
    std::optional<wxString> choose_open_file(const ChooserRequest& request) override;
    std::optional<wxString> choose_save_file(const ChooserRequest& request) override;
    std::optional<std::vector<wxString>> choose_open_files(const ChooserRequest& request) override;
    void open_folder(const wxString& path, OpenFailed failed) override;
    void end_program() override;

  private:
    // Looks in on the launchers that have not answered yet.
    void look_in();

    struct Opening {
        std::unique_ptr<FolderOpening> launch;
        OpenFailed failed;
    };
    class Poll;
    std::vector<Opening> openings_;
    std::unique_ptr<Poll> poll_;  // made with the first opening, once the toolkit runs
};

}  // namespace kestrune
