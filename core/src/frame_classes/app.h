// The application object: builds the main window at start and keeps the program running when a
// handler fails.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include <wx/app.h>

#include "frame_classes/desktop.h"
#include "platform/ui_language.h"
#include "static_classes/program_log.h"
#include "structs_classes/data_files.h"

namespace kestrune {

class KestruneApp : public wxApp {
  public:
    // `work_path` is the folder given on the command line, if any; `language` the interface
    // language chosen in its settings; `exit_status` receives a non-zero status when the program
    // cannot start.
    KestruneApp(std::optional<std::filesystem::path> work_path, ui_language::Choice language,
                int* exit_status);

    bool OnInit() override;
    // A toolkit assertion: written to standard error and to the work path's log, never shown
    // to the user as the toolkit's developer dialog; the program goes on.
    void log_assertion(std::string_view text);
    bool OnExceptionInMainLoop() override;
    void OnUnhandledException() override;

  private:
    std::optional<std::filesystem::path> work_path_;
    ui_language::Choice language_;
    int* exit_status_;
    WxDesktop desktop_;
    std::unique_ptr<ProgramLog> log_;  // once the work path is known
};

// Says on standard error and in a message box that a data file keeps the program from starting.
void report_start_failure(wxWindow* parent, const DataFileError& failure);

// Writes the exception being handled to standard error; used by the last-resort handlers.
void report_current_exception(const char* where);

}  // namespace kestrune
