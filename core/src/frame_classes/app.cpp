// The application object.
#include "frame_classes/app.h"

#include <exception>
#include <iostream>
#include <string>

#include <wx/datetime.h>
#include <wx/image.h>

#include "base/translation.h"
#include "frame_classes/gui_bridge.h"
#include "frame_classes/interface_language.h"
#include "frame_classes/main_frame.h"
#include "frame_classes/process_locale.h"
#include "platform/files.h"
#include "structs_classes/work_path.h"

namespace kestrune {

namespace {

// Takes the place of wx's handler, which shows a developer's dialog (and traps when two
// assertions meet); any thread may call it.
void on_assertion(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& message) {
    const std::string text = "toolkit assertion in " + func.utf8_string() + " (" +
                             file.utf8_string() + ":" + std::to_string(line) +
                             "): " + cond.utf8_string() +
                             (message.empty() ? "" : " — " + message.utf8_string());
    // An assertion can fail while no KestruneApp exists; the cast then gives null and standard
    // error is the only place left to write to.
    if (auto* app = dynamic_cast<KestruneApp*>(wxTheApp)) {
        app->log_assertion(text);
    } else {
        std::cerr << "Kestrune: " << text << std::endl;
    }
}

}  // namespace

KestruneApp::KestruneApp(std::optional<std::filesystem::path> work_path,
                         ui_language::Choice language, int* exit_status)
    : work_path_(std::move(work_path)), language_(language), exit_status_(exit_status) {}

// The order matters. The assertion handler comes first so that it covers the later steps, and the
// language is set before anything that can show a text, the failure box included. The log is
// opened before the window is built, so assertions raised during building reach it too.
bool KestruneApp::OnInit() {
    wxSetAssertHandler(on_assertion);
    if (!use_environment_locale())
        std::cerr << "Kestrune: the locale of the environment is not available; using C"
                  << std::endl;
    wxInitAllImageHandlers();
    use_interface_language(language_, ui_language::catalog_folders());
    MainFrame* frame = nullptr;
    try {
        const WorkPath chosen = choose_work_path(work_places(work_path_));
        log_ = std::make_unique<ProgramLog>(program_log_file(chosen.path));
        for (const auto& file : chosen.copied)
            std::cerr << "Kestrune: copied the default " << files::to_utf8(file) << std::endl;
        frame = MainFrame::create(nullptr, chosen.path, desktop_);
    } catch (const DataFileError& e) {
        report_start_failure(nullptr, e);
    }
    // Covers both ways to fail: a DataFileError reported above, and a create() that returned no
    // window. The status goes through the pointer given to the constructor, which must still be
    // valid here.
    if (frame == nullptr) {
        *exit_status_ = 1;
        return false;
    }
    frame->Show();
    return true;
}

void KestruneApp::log_assertion(std::string_view text) {
    std::cerr << "Kestrune: " << text << std::endl;
    // Until OnInit has settled the work path there is no log, and the text goes to standard error
    // alone.
    if (log_)
        log_->write(wxDateTime::Now().FormatISOCombined(' ').utf8_string() + " " +
                    std::string(text));
}

void report_start_failure(wxWindow* parent, const DataFileError& failure) {
    std::cerr << "Kestrune: cannot start: " << failure.what() << std::endl;
    // The placeholders are filled after translation, so a translated text may put {file} and
    // {reason} in another order but must keep their names.
    error_box(parent,
              fill(tr("无法读取数据文件：{file}\n\n{reason}"),
                   {{"file", files::to_utf8(failure.file())}, {"reason", failure.reason()}}));
}

void report_current_exception(const char* where) {
    try {
        // Rethrows the exception being handled so that its type can be told apart below. Called
        // outside a catch block, this would end the program through std::terminate.
        throw;
    } catch (const std::exception& e) {
        std::cerr << "Kestrune: " << where << ": " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Kestrune: " << where << ": unknown failure" << std::endl;
    }
}

bool KestruneApp::OnExceptionInMainLoop() {
    report_current_exception("event loop");
    return true;  // carry on: what was done before the failure stays
}

// Returns nothing, so unlike the main-loop handler it can only report; the program is ending by
// then.
void KestruneApp::OnUnhandledException() {
    report_current_exception("unhandled");
}

}  // namespace kestrune
