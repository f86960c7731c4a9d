// The desktop services the windows use — file and folder choosers, showing a folder in the file
// browser, ending the program — behind one interface, so tests can script them; and, since the
// desktop lasts as long as the program, the threads that may outlive their windows.
#pragma once

#include <optional>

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

    // Shows the folder in the desktop's file browser; the path is passed as one argument.
    virtual void open_folder(const wxString& path) = 0;

    // Ends the program once the current event is handled.
    virtual void end_program() = 0;

    // Work that goes on after its window has closed (a cancelled fetch winding down); the
    // desktop joins it when it goes, at the end of the program.
    BackgroundThreads& background() { return background_; }

  private:
    BackgroundThreads background_;
};

// The real services: wx dialogs, the desktop's launcher, the application's main loop.
class WxDesktop : public Desktop {
  public:
    std::optional<wxString> choose_folder(const ChooserRequest& request) override;
    std::optional<wxString> choose_open_file(const ChooserRequest& request) override;
    std::optional<wxString> choose_save_file(const ChooserRequest& request) override;
    void open_folder(const wxString& path) override;
    void end_program() override;
};

}  // namespace kestrune
