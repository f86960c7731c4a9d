// The localisation update dialog's logic: the source list, fetching and loading tables, the
// comparison tree and the three merges.
#include "frame_classes/dialogs/location_update.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <atomic>
#include <mutex>

#include "base/guard.h"
#include "base/translation.h"
#include "frame_classes/widgets/ui_text.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "structs_classes/data_file_save.h"
#include "structs_classes/data_files.h"

namespace kestrune {

namespace {

// Names tables are small: a whole fetch that takes longer than this has gone wrong. "停止加载"
// and closing the dialog end it sooner.
constexpr std::chrono::seconds fetch_timeout{1000};

}  // namespace

// What a fetch worker shares with its dialog. The worker hands its outcome over only while the
// dialog still wants it; the dialog withdraws under the same lock, so the worker never queues
// anything on a dialog that is going or gone.
struct LocationUpdate::FetchLink {
    std::mutex mutex;
    LocationUpdate* dialog = nullptr;  // null once the dialog no longer wants the outcome
    std::atomic<bool> cancel{false};
};

LocationUpdate::LocationUpdate(wxWindow* parent, NamesTable& names, std::filesystem::path path,
                               json::Json& available_list, Desktop& desktop)
    : design::MyDialogUpdateLocation(parent),
      path_(std::move(path)),
      names_(names),
      root_(m_treeCtrl_info->AddRoot(wxEmptyString)),
      tree_view_(m_treeCtrl_info),
      local_work_(std::make_unique<LocationList>()),
      available_list_(available_list),
      desktop_(desktop) {
    if (!available_list_.is_object()) available_list_ = json::Json::object();
    // The close box, like every other way out, ends a fetch that is still running.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        end_fetch();
        event.Skip();
    });
}

LocationUpdate::~LocationUpdate() {
    end_fetch();
}

template <class Body>
void LocationUpdate::guarded(const char* where, Body&& body) {
    run_guarded(where, std::forward<Body>(body), [this](const std::string& message) {
        set_status(fill(tr("出错了：{message}"), {{"message", message}}));
    });
}

void LocationUpdate::set_status(const std::string& text) {
    m_staticText_info->SetLabel(wx_text(text));
}

void LocationUpdate::fill_sources() {
    m_listBox_select->Clear();
    for (const auto& [label, address] : available_list_.items())
        m_listBox_select->Append(wx_text(label));
    exist_size_ = static_cast<int>(m_listBox_select->GetCount());
}

void LocationUpdate::MyDialogUpdateLocationOnInitDialog(wxInitDialogEvent& event) {
    event.Skip();
    guarded("init", [this] { fill_sources(); });
}

void LocationUpdate::remove_data(wxCommandEvent&) {
    guarded("remove_data", [this] {
        const int row = m_listBox_select->GetSelection();
        if (row == wxNOT_FOUND) return;
        available_list_.erase(m_listBox_select->GetString(row).utf8_string());
        fill_sources();
    });
}

void LocationUpdate::add_local(wxCommandEvent&) {
    guarded("add_local", [this] {
        const wxString proposal =
            wx_tr("本地化资源-{number}", {{"number", std::to_string(exist_size_ + 1)}});
        std::string label;
        for (;;) {
            wxTextEntryDialog ask(this,
                                  wx_tr("新增本地化资源标签（不能与已有的本地化资源标签同名）"),
                                  wx_tr("添加标签"), proposal);
            if (ask.ShowModal() != wxID_OK) return;
            label = ask.GetValue().utf8_string();
            if (!available_list_.contains(label)) break;
            error_box(this, tr("该标签已经存在！"));
        }
        wxTextEntryDialog ask(this, wx_tr("新增本地化资源地址"), wx_tr("添加地址"), wxEmptyString);
        if (ask.ShowModal() != wxID_OK) return;
        available_list_[label] = ask.GetValue().utf8_string();
        m_listBox_select->Append(wx_text(label));
        ++exist_size_;
    });
}

void LocationUpdate::request_info(wxCommandEvent&) {
    guarded("request_info", [this] {
        if (fetch_) return;  // the list is disabled meanwhile
        const int row = m_listBox_select->GetSelection();
        if (row == wxNOT_FOUND) return;
        const std::string label = m_listBox_select->GetString(row).utf8_string();
        const auto source = available_list_.find(label);
        if (source == available_list_.end() || !source->is_string()) {
            set_status(fill(tr("加载失败！{source} 没有可用的地址"), {{"source", label}}));
            wxMessageBox(wx_tr("没有加载任何数据：{source} 没有可用的地址", {{"source", label}}),
                         wxMessageBoxCaptionStr, wxOK | wxCENTRE, this);
            return;
        }
        start_fetch(label, source->get<std::string>());
    });
}

void LocationUpdate::start_fetch(const std::string& label, const std::string& address) {
    set_status(tr("加载中，请稍后~~"));
    auto link = std::make_shared<FetchLink>();
    link->dialog = this;
    fetch_ = link;
    m_listBox_select->Disable();
    // The file button stops the fetch meanwhile: a source that never answers must not hold the
    // dialog until the time-out.
    m_button_load_file->SetLabel(wx_tr("停止加载"));
    wxBeginBusyCursor();
    try {
        desktop_.background().start("fetch of " + address, [link, label, address] {
            FetchedTable outcome = fetch_names_table(address, fetch_timeout, &link->cancel);
            std::lock_guard lock(link->mutex);
            LocationUpdate* dialog = link->dialog;
            if (dialog == nullptr) return;  // closed meanwhile: the outcome is dropped
            dialog->CallAfter([dialog, link, label, outcome = std::move(outcome)]() mutable {
                dialog->fetched(link, label, std::move(outcome));
            });
        });
    } catch (...) {
        end_fetch();  // no thread: the controls come back at once
        throw;
    }
}

void LocationUpdate::end_fetch() {
    if (!fetch_) return;
    {
        std::lock_guard lock(fetch_->mutex);
        fetch_->dialog = nullptr;
    }
    fetch_->cancel = true;
    fetch_.reset();
    wxEndBusyCursor();
    m_listBox_select->Enable();
    m_button_load_file->SetLabel(wx_tr("加载文件"));
}

void LocationUpdate::stop_fetch() {
    end_fetch();
    set_status(tr("已停止加载"));
}

void LocationUpdate::fetched(const std::shared_ptr<FetchLink>& link, const std::string& label,
                             FetchedTable outcome) {
    guarded("request_info", [&] {
        if (link != fetch_) return;  // a fetch that was given up
        end_fetch();
        if (!outcome.table) {
            // The state stays as it was; the status says that nothing came.
            set_status(fill(tr("加载失败！来自{source}的本地化方案没有加载"), {{"source", label}}));
            wxMessageBox(wx_text(outcome.error), wxMessageBoxCaptionStr, wxOK | wxCENTRE, this);
            return;
        }
        load_data_ = std::move(*outcome.table);
        compare();
        set_status(fill(tr("加载完成！来自{source}提供的本地化方案"), {{"source", label}}));
    });
}

void LocationUpdate::load_file(wxCommandEvent&) {
    guarded("load_file", [this] {
        if (fetch_) {
            stop_fetch();
            return;
        }
        ChooserRequest request;
        request.parent = this;
        request.message = wx_tr("选择json文件");
        request.default_dir = wx_text(files::to_utf8(path_));
        request.default_name = wxS("Names.json");
        request.wildcard = wxS("*.json");
        request.style = wxFD_OPEN | wxFD_CHANGE_DIR | wxFD_PREVIEW | wxFD_FILE_MUST_EXIST;
        const std::optional<wxString> picked = desktop_.choose_open_file(request);
        if (!picked) return;
        const std::string file = picked->utf8_string();
        json::Json table;
        try {
            table = parse_loaded_table(
                json::out_of_memory_told(
                    file, [&] { return json::read_text_file(files::from_utf8(file)); }),
                file);
        } catch (const std::exception& e) {
            error_box(this, fill(tr("没有加载任何数据：{reason}"), {{"reason", e.what()}}));
            return;
        }
        load_data_ = std::move(table);
        set_status(tr("加载完成！来自本地文件"));
        compare();
    });
}

void LocationUpdate::compare() {
    auto list = std::make_unique<LocationList>();
    list->compare(names_, load_data_);
    local_work_ = std::move(list);
    tree_view_.delete_children(to_node(root_));
    local_work_->add_to_tree(tree_view_, to_node(root_));
}

void LocationUpdate::update(const json::Json& data) {
    if (auto fault = loaded_table_fault(data)) throw ValueError(*fault);
    set_status(tr("正在更新数据..."));
    NamesTable merged = names_;
    for (const auto& [key, value] : data.items()) merged.set(key, value.get<std::string>());
    lock_retry_.run([this, merged = std::move(merged)] { save_merged(merged); });
}

void LocationUpdate::save_merged(const NamesTable& merged) {
    const std::filesystem::path file = names_file(path_);
    try {
        names_ = save_names(file, names_, merged, NamesForm::compact, LockWait::not_at_all);
    } catch (const files::LockBusy&) {
        throw;
    } catch (const std::exception& e) {
        // The table stays as it was saved: the merge is still a change when the user tries
        // again, and nothing unsaved passes for saved in the names editor.
        error_box(this, fill(tr("无法写入 {file}\n\n{reason}"),
                             {{"file", files::to_utf8(file)}, {"reason", e.what()}}));
        return;
    }
    wxMessageBox(wx_tr("完成!"), wx_tr("信息"), wxOK | wxICON_INFORMATION, this);
    EndDialog(wxID_OK);
}

void LocationUpdate::apply_all(wxCommandEvent&) {
    guarded("apply_all", [this] { update(local_work_->transform_all()); });
}

void LocationUpdate::apply_new(wxCommandEvent&) {
    guarded("apply_new", [this] { update(local_work_->transform_new()); });
}

void LocationUpdate::apply_cover(wxCommandEvent&) {
    guarded("apply_cover", [this] { update(local_work_->transform_cover()); });
}

void LocationUpdate::cancel(wxCommandEvent&) {
    guarded("cancel", [this] { EndDialog(wxID_CANCEL); });
}

}  // namespace kestrune
