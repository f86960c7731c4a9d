// The application object.
#include "frame_classes/app.h"

#include <exception>
#include <iostream>

#include <wx/image.h>

#include "frame_classes/main_frame.h"
#include "frame_classes/stock_labels.h"

namespace kestrune {

KestruneApp::KestruneApp(std::filesystem::path work_path, int* exit_status)
    : work_path_(std::move(work_path)), exit_status_(exit_status) {}

bool KestruneApp::OnInit() {
    wxInitAllImageHandlers();
    use_chinese_stock_labels();
    MainFrame* frame = MainFrame::create(nullptr, work_path_, desktop_);
    if (frame == nullptr) {
        *exit_status_ = 1;
        return false;
    }
    frame->Show();
    return true;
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
