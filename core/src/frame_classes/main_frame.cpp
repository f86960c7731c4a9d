// The main window's logic.
#include "frame_classes/main_frame.h"

#include <iostream>

#include <wx/icon.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "frame_classes/app.h"
#include "platform/files.h"
#include "platform/guard.h"

namespace kestrune {

namespace fs = std::filesystem;

int MainFrame::run() {
    int exit_status = 0;
    wxApp::SetInstance(new KestruneApp(fs::absolute(fs::current_path()), &exit_status));
    char name[] = "kestrune";
    char* argv[] = {name, nullptr};
    int argc = 1;
    const int loop_status = wxEntry(argc, argv);
    return exit_status != 0 ? exit_status : loop_status;
}

MainFrame* MainFrame::create(wxWindow* parent, const fs::path& work_path, Desktop& desktop) {
    StartData data;
    try {
        data = load_start_data(work_path);
    } catch (const DataFileError& e) {
        std::cerr << "Kestrune: cannot start: " << e.what() << std::endl;
        const wxString message = wxString::FromUTF8("无法读取数据文件：") +
                                 wxString::FromUTF8(files::to_utf8(e.file())) + wxS("\n\n") +
                                 wxString::FromUTF8(e.reason());
        wxMessageBox(message, wxString::FromUTF8("错误"), wxOK | wxICON_ERROR, parent);
        return nullptr;
    }
    for (const auto& warning : data.warnings)
        std::cerr << "Kestrune: " << files::to_utf8(setting_file(work_path)) << ": " << warning
                  << std::endl;
    return new MainFrame(parent, work_path, std::move(data), desktop);
}

MainFrame::MainFrame(wxWindow* parent, fs::path work_path, StartData data, Desktop& desktop)
    : design::MainFrame(parent), desktop_(desktop), work_path_(std::move(work_path)) {
    {
        // The icon is decoration: a missing or unreadable file leaves the default icon.
        wxLogNull quiet;
        const wxIcon icon(
            wxString::FromUTF8(files::to_utf8(assets_dir(work_path_) / "sf_icon.ico")),
            wxBITMAP_TYPE_ICO);
        if (icon.IsOk()) SetIcon(icon);
    }
    names_ = std::move(data.names);
    setting_info_ = std::move(data.setting_info);
    root_ = m_treeCtrl_info->AddRoot(wxS("Velmora"));
    frame_size_ = GetSize();
}

void MainFrame::set_status(const std::string& text) {
    m_staticText_info->SetLabel(wxString::FromUTF8(text));
}

template <class Body>
void MainFrame::guarded(const char* where, Body&& body) {
    run_guarded(where, std::forward<Body>(body), [this](const std::string& message) {
        set_status(std::string("出错了：") + message);
    });
}

void MainFrame::exit(wxCloseEvent&) {
    exit();
}

void MainFrame::exit() {
    guarded("exit", [this] {
        enter_exit_ = true;
        m_treeCtrl_info->DeleteChildren(root_);
        m_treeCtrl_info->Destroy();
        m_treeCtrl_info = nullptr;
    });
    Destroy();
    desktop_.end_program();
}

void MainFrame::resize(wxMoveEvent&) {
    guarded("resize", [] {});
}

void MainFrame::filter_work(wxCommandEvent&) {
    guarded("filter_work", [] {});
}

void MainFrame::search(wxCommandEvent&) {
    guarded("search", [] {});
}

void MainFrame::on_info_select(wxTreeEvent&) {
    guarded("on_info_select", [this] {
        if (enter_exit_) return;
    });
}

void MainFrame::work(wxCommandEvent&) {
    guarded("work", [] {});
}

void MainFrame::choice_file(wxCommandEvent&) {
    guarded("choice_file", [] {});
}

void MainFrame::setting(wxCommandEvent&) {
    guarded("setting", [] {});
}

}  // namespace kestrune
