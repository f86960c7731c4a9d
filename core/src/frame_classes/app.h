// The application object: builds the main window at start and keeps the program running when a
// handler fails.
#pragma once

#include <filesystem>
#include <optional>

#include <wx/app.h>

#include "frame_classes/desktop.h"
#include "structs_classes/data_files.h"

namespace kestrune {

class KestruneApp : public wxApp {
  public:
    // `work_path` is the folder given on the command line, if any; `exit_status` receives a
    // non-zero status when the program cannot start.
    KestruneApp(std::optional<std::filesystem::path> work_path, int* exit_status);

    bool OnInit() override;
    bool OnExceptionInMainLoop() override;
    void OnUnhandledException() override;

  private:
    std::optional<std::filesystem::path> work_path_;
    int* exit_status_;
    WxDesktop desktop_;
};

// Says on standard error and in a message box that a data file keeps the program from starting.
void report_start_failure(wxWindow* parent, const DataFileError& failure);

// Writes the exception being handled to standard error; used by the last-resort handlers.
void report_current_exception(const char* where);

}  // namespace kestrune
