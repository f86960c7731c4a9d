// The application object: builds the main window at start and keeps the program running when a
// handler fails.
#pragma once

#include <filesystem>

#include <wx/app.h>

#include "frame_classes/desktop.h"

namespace kestrune {

class KestruneApp : public wxApp {
  public:
    // `exit_status` receives a non-zero status when the program cannot start.
    KestruneApp(std::filesystem::path work_path, int* exit_status);

    bool OnInit() override;
    bool OnExceptionInMainLoop() override;
    void OnUnhandledException() override;

  private:
    std::filesystem::path work_path_;
    int* exit_status_;
    WxDesktop desktop_;
};

// Writes the exception being handled to standard error; used by the last-resort handlers.
void report_current_exception(const char* where);

}  // namespace kestrune
