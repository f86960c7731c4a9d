// The main window's logic: start, exit, the lists, drops and resizing.
#include "frame_classes/main_frame.h"

#include <iostream>

#include <wx/icon.h>
#include <wx/log.h>

#include "base/text.h"
#include "base/translation.h"
#include "frame_classes/app.h"
#include "frame_classes/dialogs/setting_frame.h"
#include "frame_classes/interface_language.h"
#include "frame_classes/picture/clipboard_image.h"
#include "frame_classes/widgets/ui_text.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "static_classes/drop_import.h"
#include "static_classes/start_command.h"
#include "structs_classes/drop_order.h"
#include "thread_classes/export_texts.h"

namespace kestrune {

namespace fs = std::filesystem;

int MainFrame::run(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const StartCommand command = parse_start_command(args);
    if (command.action != StartCommand::Action::start)
        return answer_start_command(command, std::cout, std::cerr);
    int exit_status = 0;
    // Before the toolkit starts, which reads the language of its own texts once.
    const ui_language::Choice language = stored_language_choice(command.work_path);
    let_toolkit_follow(language);
    wxApp::SetInstance(new KestruneApp(command.work_path, language, &exit_status));
    // The toolkit sees only the program's name: its class name follows it.
    char fallback_name[] = "kestrune";
    char* wx_argv[] = {argc > 0 ? argv[0] : fallback_name, nullptr};
    int wx_argc = 1;
    const int loop_status = wxEntry(wx_argc, wx_argv);
    return exit_status != 0 ? exit_status : loop_status;
}

MainFrame* MainFrame::create(wxWindow* parent, const fs::path& work_path, Desktop& desktop) {
    StartData data;
    try {
        data = load_start_data(work_path);
    } catch (const DataFileError& e) {
        report_start_failure(parent, e);
        return nullptr;
    }
    for (const auto& warning : data.warnings)
        std::cerr << "Kestrune: " << files::to_utf8(setting_file(work_path)) << ": " << warning
                  << std::endl;
    return new MainFrame(parent, work_path, std::move(data), desktop);
}

MainFrame::MainFrame(wxWindow* parent, fs::path work_path, StartData data, Desktop& desktop)
    : design::MainFrame(parent),
      desktop_(desktop),
      work_path_(std::move(work_path)),
      tree_view_(m_treeCtrl_info),
      resize_timer_(this),
      stop_wait_timer_(this),
      stopped_timer_(this),
      remembered_folders_(work_path_) {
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
    setting_saved_ = setting_info_;
    root_ = m_treeCtrl_info->AddRoot(wxS("Velmora"));
    m_treeCtrl_info->SetDropTarget(new DragOrder(*this));
    preview_ = std::make_unique<PreviewTarget>(m_bitmap_show, m_staticText_info);
    picture_actions_ = std::make_unique<PictureActions>(*this, m_scrolledWindow2, m_bitmap_show);
    export_sign_ = std::make_unique<PreviewBusySign>(m_bitmap_show, wx_tr("导出中…"),
                                                     "m_staticText_export_busy");
    keyboard_reach_ = std::make_unique<KeyboardReach>(*this);
    add_menu();

    // wx reports the end of a move or resize only on Windows; elsewhere the size events are
    // gathered into one "resize ended" once they stop for a moment.
#ifndef __WXMSW__
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        resize_timer_.StartOnce(250);
    });
#endif
    // Esc stops a batch export; otherwise keys on the window have no effect.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && exporting()) {
            guarded("stop_export", [this] { stop_export(); });
            return;
        }
        event.Skip();
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent& event) {
        if (&event.GetTimer() == &resize_timer_) {
            guarded("resize", [this] { resize_ended(); });
        } else if (&event.GetTimer() == &stop_wait_timer_) {
            guarded("export", [this] { start_waiting_worker(); });
        } else if (&event.GetTimer() == &stopped_timer_) {
            guarded("stop_export", [this] { say_export_stopped(); });
        }
    });
}

MainFrame::~MainFrame() {
    resize_timer_.Stop();
    stop_wait_timer_.Stop();
    stopped_timer_.Stop();
}

void MainFrame::set_status(const std::string& text) {
    m_staticText_info->SetLabelText(wxString::FromUTF8(one_line(text)));
}

void MainFrame::exit(wxCloseEvent& event) {
    bool stays = false;
    guarded("exit", [&] { stays = keep_open_for_export(event); });
    if (!stays) exit();
}

void MainFrame::exit() {
    guarded("exit", [this] {
        // Gone from the screen at once, while running exports finish their paintings.
        Hide();
        enter_exit_ = true;
        resize_timer_.Stop();
        stop_wait_timer_.Stop();
        stopped_timer_.Stop();
        waiting_ = nullptr;
        // Running exports finish the painting they are writing, then stop: the only wait on a
        // worker, when nothing is left to answer.
        stop_workers(nullptr);
        for (auto& batch : workers_) batch.worker->join();
        single_exports_.reset();  // a single export writes its painting to the end
        m_treeCtrl_info->DeleteChildren(root_);
        leave_clipboard_to_the_system();
    });
    Destroy();
    desktop_.end_program();
}

void MainFrame::get_input_data(PerWorkList view) {
    view_work_ = std::move(view);
}

namespace {

// Whether `path` names `folder` or something in it, spelled as given, its names compared as the
// file system compares them.
bool inside(const fs::path& path, const fs::path& folder) {
    const fs::path p = path.lexically_normal();
    const fs::path f = folder.lexically_normal();
    auto a = p.begin();
    for (auto b = f.begin(); b != f.end(); ++b, ++a) {
        if (b->empty()) continue;  // the trailing separator of a folder
        if (a == p.end() || !files::same_name(files::to_utf8(*a), files::to_utf8(*b))) return false;
    }
    return true;
}

}  // namespace

bool MainFrame::drop_files(const std::vector<std::string>& dropped) {
    bool taken = false;
    guarded("drop", [&] {
        // A painting dragged out of this window and dropped back is its own temporary file.
        const fs::path own = picture_actions_->drag_folder()->made_path();
        std::vector<std::string> paths;
        for (const auto& path : dropped)
            if (own.empty() || !inside(files::from_utf8(path), own)) paths.push_back(path);
        if (paths.empty() && !dropped.empty()) return;
        set_status(fill(tr("开始导入{count}个文件"), {{"count", std::to_string(paths.size())}}));
        const DropImport result = import_dropped(paths, painting_work_, setting_info_, names_);
        if (result.texture_ok) set_gauge(50);
        if (result.mesh_ok) set_gauge(100);
        PerWorkList view(painting_work_.items());
        // The tree shows every item now, so the filter and the search box say so too. Their
        // programmatic changes send no events: the tree is drawn once.
        filter_position_ = GlobalData::tf_all();
        search_text_.clear();
        filter_type_ = search_type_ = false;
        m_choice_filter->SetSelection(GlobalData::tf_all());
        m_searchCtrl1->ChangeValue(wxEmptyString);
        show_list(painting_work_);
        get_input_data(std::move(view));
        // Counted on the status line, each path in full in the list of failures.
        import_failures_.clear();
        for (const auto& path : result.unreadable)
            import_failures_.push_back({path, tr("无法读取")});
        const std::string line = import_result_line(result.items, result.unreadable.size());
        set_status(result.unreadable.empty()
                       ? line
                       : fill(tr("{line}（见“导出”中的“查看失败项”）"), {{"line", line}}));
        taken = true;
    });
    return taken;
}

void MainFrame::resize(wxMoveEvent&) {
    guarded("resize", [this] { resize_ended(); });
}

void MainFrame::resize_ended() {
    if (select_data_ && preview_size() != fitted_size_) start_preview(select_data_);
}

void MainFrame::start_preview(const std::shared_ptr<PerInfo>& item) {
    fitted_size_ = preview_size();
    QuickRestore(item, this).start();
}

void MainFrame::setting(wxCommandEvent&) {
    guarded("setting", [this] {
        Setting dialog(this, setting_info_, work_path_, names_, desktop_);
        // Source list edits kept after a Cancel are changes the next save still has to make.
        dialog.set_saved_setting(setting_saved_);
        dialog.on_names_saved([this](const NamesTable& names) { apply_names(names); });
        dialog.ShowModal();
        // However the dialog closed: Cancel still carries the last Apply, the source list
        // edits and the names editor's saves.
        setting_info_ = dialog.get_setting();
        setting_saved_ = dialog.saved_setting();
        apply_names(dialog.get_names());
    });
}

void MainFrame::apply_names(NamesTable names) {
    names_ = std::move(names);
    const std::string previewed = select_data_ ? select_data_->cn_name() : std::string();
    // Only the nodes of the shown list exist; the others get the names when they are drawn.
    if (painting_work_.apply_names(names_) > 0) shown_list().show_names(tree_view_);
    // A file of an item is previewed through a free copy of the item, named as it is.
    if (select_data_) {
        select_data_->apply_names(names_);
        if (select_data_->cn_name() != previewed) start_preview(select_data_);
    }
}

}  // namespace kestrune
