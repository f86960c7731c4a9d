// The application object.
#include "frame_classes/app.h"

#include <exception>
#include <iostream>

#include <wx/image.h>

#include "frame_classes/gui_bridge.h"
#include "frame_classes/main_frame.h"
#include "frame_classes/stock_labels.h"
#include "platform/files.h"
#include "structs_classes/work_path.h"

namespace kestrune {

KestruneApp::KestruneApp(std::optional<std::filesystem::path> work_path, int* exit_status)
    : work_path_(std::move(work_path)), exit_status_(exit_status) {}

bool KestruneApp::OnInit() {
    wxInitAllImageHandlers();
    use_chinese_stock_labels();
    MainFrame* frame = nullptr;
    try {
        const WorkPath chosen = choose_work_path(work_places(work_path_));
        for (const auto& file : chosen.copied)
            std::cerr << "Kestrune: copied the default " << files::to_utf8(file) << std::endl;
        frame = MainFrame::create(nullptr, chosen.path, desktop_);
    } catch (const DataFileError& e) {
        report_start_failure(nullptr, e);
    }
    if (frame == nullptr) {
        *exit_status_ = 1;
        return false;
    }
    frame->Show();
    return true;
}

void report_start_failure(wxWindow* parent, const DataFileError& failure) {
    std::cerr << "Kestrune: cannot start: " << failure.what() << std::endl;
    error_box(parent,
              "无法读取数据文件：" + files::to_utf8(failure.file()) + "\n\n" + failure.reason());
}

void report_current_exception(const char* where) {
    try {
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

void KestruneApp::OnUnhandledException() {
    report_current_exception("unhandled");
}

}  // namespace kestrune
