// The main window's export commands: the chooser, the batch export through the worker, the copy
// of unrestorable textures and the single export.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <utility>

#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "base/numbers.h"
#include "frame_classes/dialogs/failure_list.h"
#include "frame_classes/main_frame.h"
#include "frame_classes/widgets/choice_dialog.h"
#include "frame_classes/widgets/every_choice.h"
#include "frame_classes/widgets/ui_text.h"
#include "platform/disk.h"
#include "platform/files.h"
#include "static_classes/image_deal.h"
#include "structs_classes/run_inputs.h"
#include "structs_classes/taken_names.h"
#include "thread_classes/export_texts.h"

namespace kestrune {

namespace fs = std::filesystem;

bool MainFrame::setting_flag(std::string_view key) const {
    return setting_info_.at(std::string(key)).get<bool>();
}

void MainFrame::work(wxCommandEvent&) {
    guarded("work", [this] {
        const bool no_able = painting_work_.build_able().empty();
        const bool no_unable = painting_work_.build_unable().empty();
        const bool nothing_shown = shown_list().empty();
        const bool unusable[] = {no_able, no_unable, !name_, nothing_shown};
        wxArrayString entries;
        for (std::size_t i = 0; i < GlobalData::export_choices().size(); ++i) {
            const wxString text = translated(GlobalData::export_choices()[i]);
            entries.Add(unusable[i] ? wx_tr("{choice}（不可用）", {{"choice", text.utf8_string()}})
                                    : text);
        }
        // While a batch export runs it can be stopped from here, as with Esc; after one that
        // failed on some paintings, they can be looked at until the next export starts, after
        // the paths the last drop could not read.
        const int last_entry = static_cast<int>(entries.size());
        const bool can_stop = exporting();
        std::vector<RestoreFailure> failures = import_failures_;
        for (auto& failure : last_export_failures()) failures.push_back(std::move(failure));
        if (can_stop) entries.Add(wx_tr("停止导出"));
        if (!can_stop && !failures.empty()) entries.Add(wx_tr("查看失败项"));
        ChoiceDialog chooser(this, wx_tr("选择类型"), wx_tr("选择导出类型"), entries);
        show_every_choice(chooser);
        if (chooser.ShowModal() != wxID_OK) return;
        const int choice = chooser.GetSelection();
        if (choice == last_entry && can_stop) {
            stop_export();
            return;
        }
        if (choice == last_entry && !failures.empty()) {
            FailureList list(this, failures);
            list.ShowModal();
            return;
        }
        if (choice >= 0 && choice < static_cast<int>(std::size(unusable)) && unusable[choice]) {
            error_box(this, choice == GlobalData::et_all() ? tr("不可用！") : tr("不可用！！"));
            return;
        }
        const ChooserRequest folder_request{
            this,          wx_tr("保存-Velmora"), export_start_folder(),
            wxEmptyString, wxEmptyString,         wxDD_DEFAULT_STYLE | wxDD_NEW_DIR_BUTTON};
        switch (choice) {
            case GlobalData::et_all():
                if (auto folder = desktop_.choose_folder(folder_request)) {
                    remember_export_folder(*folder);
                    export_all(folder->utf8_string(), painting_work_);
                }
                break;
            case GlobalData::et_copy_only():
                copy_file();
                break;
            case GlobalData::et_select():
                export_choice();
                break;
            case GlobalData::et_list_item():
                if (auto folder = desktop_.choose_folder(folder_request)) {
                    remember_export_folder(*folder);
                    if (!shown_list().build_able().empty())
                        export_all(folder->utf8_string(), shown_list());
                }
                break;
            default:
                break;
        }
    });
}

void MainFrame::export_all(const std::string& path, const PerWorkList& for_work) {
    const fs::path destination = output_folder(files::from_utf8(path), setting_info_);
    files::make_folders(destination);
    restart();
    save_path_ = files::to_utf8(destination);
    set_gauge(0);

    RestoreThread* worker = thread_main_;
    exported_ = worker;
    export_total_ =
        for_work.build_able().size() +
        (setting_flag(data_.sk_export_all_while_copy()) ? for_work.build_unable().size() : 0);
    stopped_timer_.Stop();
    worker->add_save_path(save_path_);
    worker->update_value(for_work.build_able(), for_work.build_unable());
    // Stale temporaries and the skip test are the worker's first job: they read the folder,
    // which may be large, and only once no earlier export writes into it any more.
    worker->set_prepare(true);

    // Two batch exports never write at once: every earlier one is asked to stop (each
    // finishes the painting it is writing) and this one starts when they all have ended.
    waiting_ = worker;
    if (stop_workers(worker)) {
        set_status(tr("正在停止先前的导出，完成后开始新的导出……"));
        m_gauge_state->Pulse();
        stop_wait_timer_.Start(100);
        return;
    }
    start_waiting_worker();
}

void MainFrame::stop_export() {
    if (!exporting()) return;
    waiting_ = nullptr;  // one that waits never starts
    stop_wait_timer_.Stop();
    stop_workers(nullptr);  // each writes its painting to the end; none reports any more
    set_status(tr("正在停止导出……"));
    stopped_timer_.Start(100);
}

std::vector<RestoreFailure> MainFrame::last_export_failures() const {
    if (!exported_ || exported_->running()) return {};
    RestoreSummary summary = exported_->summary();
    // Items the copy phase had nothing to copy of are listed with the failures.
    summary.failures.insert(summary.failures.end(), summary.passed_over.begin(),
                            summary.passed_over.end());
    return summary.failures;
}

void MainFrame::say_export_stopped() {
    if (exported_ && exported_->running()) return;
    stopped_timer_.Stop();
    task_bar_.clear();
    const ExportCounts counts = exported_ ? exported_->summary().counts() : ExportCounts{};
    set_status(export_stopped_line(export_total_, counts));
    forget_ended_workers();
    if (close_after_stop_) exit();
}

void MainFrame::export_progress(int value) {
    set_gauge(value);
    task_bar_.show(value);
}

void MainFrame::export_ended() {
    task_bar_.clear();
}

bool MainFrame::keep_open_for_export(wxCloseEvent& event) {
    // The session ends (logout, shutdown): nothing may hold it up.
    if (!event.CanVeto() || !exporting()) return false;
    event.Veto();
    if (close_after_stop_) return true;  // already stopping, to close then
    const int answer = wxMessageBox(wx_tr("导出尚未完成，确定要停止导出并退出吗？"), wx_tr("信息"),
                                    wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this);
    if (answer != wxYES) return true;
    // It may have ended while the question was open.
    if (!exporting()) return false;
    close_after_stop_ = true;
    stop_export();
    return true;
}

void MainFrame::start_waiting_worker() {
    if (!waiting_) {
        stop_wait_timer_.Stop();
        return;
    }
    const bool others_run = std::any_of(workers_.begin(), workers_.end(), [this](const auto& b) {
        return b.worker.get() != waiting_ && b.worker->running();
    });
    if (others_run) {
        m_gauge_state->Pulse();  // still waiting: show that something goes on
        return;
    }
    stop_wait_timer_.Stop();
    RestoreThread* worker = std::exchange(waiting_, nullptr);
    forget_ended_workers();
    set_status(tr("重置还原进度！"));  // in place of the note about the earlier export
    set_gauge(0);
    worker->start();
}

void MainFrame::restart() {
    auto reporter = std::make_unique<WxReporter>(this, desktop_);
    auto worker = std::make_unique<RestoreThread>(1, "restore", painting_work_.build_able(),
                                                  painting_work_.build_unable(), *reporter,
                                                  setting_info_, names_, save_path_);
    thread_main_ = worker.get();
    workers_.push_back({std::move(reporter), std::move(worker)});
    set_status(tr("重置还原进度！"));
    set_gauge(0);
}

bool MainFrame::stop_workers(const RestoreThread* keep) {
    bool running = false;
    for (auto& batch : workers_) {
        if (batch.worker.get() == keep) continue;
        batch.worker->stop_(true);
        batch.reporter->mute();
        running = running || batch.worker->running();
    }
    return running;
}

void MainFrame::forget_ended_workers() {
    std::erase_if(workers_, [this](BatchWorker& batch) {
        RestoreThread* worker = batch.worker.get();
        if (worker == thread_main_ || worker == waiting_ || worker == exported_ ||
            worker->running())
            return false;
        worker->join();  // its run has returned: at most the thread's last instructions
        return true;
    });
}

Desktop::OpenFailed MainFrame::folder_not_opened(const std::string& path) {
    // The result of the export that opens the folder, with its failures.
    const std::string result = m_staticText_info->GetLabelText().utf8_string();
    return [frame = wxWeakRef<MainFrame>(this), path, result](const std::string& reason) {
        if (!frame) return;
        const std::string problem = fill(tr("无法打开文件夹：{folder}（{reason}）"),
                                         {{"folder", path}, {"reason", reason}});
        frame->set_status(result.empty() ? problem
                                         : fill(tr("{result}；{problem}"),
                                                {{"result", result}, {"problem", problem}}));
    };
}

void MainFrame::copy_file() {
    const auto chosen = desktop_.choose_folder(
        {this, wx_tr("保存"), export_start_folder(), wxEmptyString, wxEmptyString,
         wxDD_DIR_MUST_EXIST | wxDD_CHANGE_DIR | wxDD_NEW_DIR_BUTTON | wxDD_DEFAULT_STYLE});
    // A chooser the user cancelled is no finished task: the program goes on.
    if (!chosen) return;
    remember_export_folder(*chosen);
    {
        const PerWorkList unable = painting_work_.build_unable();
        fs::path destination = files::from_utf8(chosen->utf8_string());
        if (setting_info_.at(std::string(data_.sk_output_group())) == data_.feg_by_type())
            destination /= files::from_utf8("拷贝");
        files::make_folders(destination);
        RunInputs inputs;
        inputs.add_items(unable);
        TakenNames names;  // two textures of one name do not overwrite each other
        set_gauge(0);
        std::size_t count = 0, failed = 0, copied = 0, no_texture = 0;
        std::string last_failure;
        for (const auto& item : unable.items()) {
            ++count;
            if (files::is_file(files::from_utf8(item->tex_path()))) {
                item->add_save(files::to_utf8(destination));
                item->set_single_path(
                    files::to_utf8(names.take(files::from_utf8(item->save_path()))));
                try {
                    inputs.check(files::from_utf8(item->save_path()));
                    files::copy_atomic(files::from_utf8(item->tex_path()),
                                       files::from_utf8(item->save_path()));
                    ++copied;
                } catch (const Error& e) {
                    ++failed;
                    std::cerr << "Kestrune: copy of " << item->name << ": " << e.what()
                              << std::endl;
                    last_failure = fill(tr("{name}拷贝失败：{reason}"),
                                        {{"name", item->cn_name()}, {"reason", e.what()}});
                }
            } else if (const std::string reason = unreadable_reason(*item); !reason.empty()) {
                ++failed;
                std::cerr << "Kestrune: copy of " << item->name << ": " << reason << std::endl;
                last_failure = fill(tr("{name}拷贝失败：{reason}"),
                                    {{"name", item->cn_name()}, {"reason", reason}});
            } else {
                ++no_texture;
            }
            set_gauge(static_cast<int>(
                round_half_even(100.0 * static_cast<double>(count) / unable.size())));
        }
        // The count, and why the last failure failed (the others are on standard error).
        const std::string result = copy_result_line(copied, no_texture, failed);
        set_status(last_failure.empty() ? result
                                        : fill(tr("{result}；{problem}"),
                                               {{"result", result}, {"problem", last_failure}}));
        if (copied > 0 && setting_flag(data_.sk_open_output_dir()))
            desktop_.open_folder(wxString::FromUTF8(files::to_utf8(destination)),
                                 folder_not_opened(files::to_utf8(destination)));
        if (failed > 0) return;  // keep the failures on screen
    }
    if (setting_flag(data_.sk_finish_exit())) exit();
}

void MainFrame::export_choice() {
    const std::shared_ptr<PerInfo> item = name_;
    const auto chosen =
        desktop_.choose_save_file({this, wx_tr("保存"), export_start_folder(),
                                   wxString::FromUTF8(PerInfo::export_file_name(item->cn_name())),
                                   wxS("*.png"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_PREVIEW});
    if (!chosen) return;  // cancelled: nothing ran, so nothing ends
    remember_export_folder(
        wxString::FromUTF8(files::to_utf8(files::from_utf8(chosen->utf8_string()).parent_path())));
    set_gauge(0);
    save_path_ = chosen->utf8_string();
    restart();
    item->set_single_path(save_path_);
    set_status(fill(tr("正在导出：{name}"), {{"name", item->cn_name()}}));
    ++singles_written_;
    export_sign_->show();
    // A large painting takes seconds: the window goes on meanwhile.
    const PngCompression compression = png_compression_setting(setting_info_);
    single_exports_->start("single export", [self = self_, item, compression, path = save_path_] {
        std::string failure;
        try {
            const RestoreOutcome outcome = ImageWork::restore_tool(*item, compression);
            if (!outcome.is_ok) failure = outcome.message;
        } catch (const Error& e) {
            std::cerr << "Kestrune: export of " << item->name << ": " << e.what() << std::endl;
            failure = fill(tr("{name}导出失败：{reason}"),
                           {{"name", item->cn_name()}, {"reason", e.what()}});
        }
        if (!wxTheApp) return;
        wxTheApp->CallAfter([self, failure, path] {
            if (MainFrame* frame = self->get()) frame->single_export_ended(failure, path);
        });
    });
}

void MainFrame::single_export_ended(const std::string& failure, const std::string& path) {
    if (enter_exit_) return;
    guarded("export_choice", [&] {
        if (--singles_written_ <= 0) export_sign_->hide();
        set_gauge(100);
        set_status(failure.empty() ? fill(tr("已导出：{file}"), {{"file", path}}) : failure);
        if (failure.empty() && setting_flag(data_.sk_finish_exit())) exit();
    });
}

}  // namespace kestrune
