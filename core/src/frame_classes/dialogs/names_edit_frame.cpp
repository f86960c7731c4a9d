// The names editor's logic.
#include "frame_classes/dialogs/names_edit_frame.h"

#include "frame_classes/gui_bridge.h"

#include <iostream>
#include <optional>
#include <utility>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "base/errors.h"
#include "base/guard.h"
#include "base/translation.h"
#include "formats/json_stream.h"
#include "formats/json_text.h"
#include "frame_classes/widgets/ui_text.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "structs_classes/data_file_save.h"
#include "structs_classes/data_files.h"

namespace kestrune {

// Shows a names table as a list, lets the user change or add entries and writes the result only
// after a yes on closing. Changes from the input fields and from imported files both go through
// put, which keeps the working table, the key of each row and the row of each key in step. The
// table passed in stays as it was until a save succeeds, because the save compares the two to find
// the edits. Rows follow the working table's order, so the init handler has to fill the list
// before put addresses a row.
NamesEditFrame::NamesEditFrame(wxWindow* parent, NamesTable names, std::filesystem::path path,
                               Desktop& desktop)
    : design::MyDialogKetValueSetting(parent),
      names_(std::move(names)),
      edit_group_(names_),
      path_(std::move(path)),
      desktop_(desktop) {
    for (const auto& [key, value] : edit_group_) {
        // The row is the vector's size before the push: the first key gets row 0, the second row
        // 1.
        rows_.emplace(key, key_group_.size());
        key_group_.push_back(key);
    }
}

std::string NamesEditFrame::string_format(const std::string& key, const std::string& value) {
    return "\"" + key + "\"->\"" + value + "\"";
}

void NamesEditFrame::clear_data() {
    m_textCtrl_new_key->Clear();
    m_textCtrl_new_value->Clear();
}

bool NamesEditFrame::put(const std::string& key, const std::string& value) {
    edit_group_.set(key, value);
    const std::string row = string_format(key, value);
    if (auto it = rows_.find(key); it != rows_.end()) {
        // Rewriting the text in place leaves the other rows where they are, so the indices in
        // rows_ and key_group_ stay valid.
        m_listBox_name_exist->SetString(static_cast<unsigned>(it->second), wx_text(row));
        return false;
    }
    // With 3 keys held the new one gets row 3. Append must put its text at that same row, so the
    // list box has to stay unsorted.
    rows_.emplace(key, key_group_.size());
    key_group_.push_back(key);
    m_listBox_name_exist->Append(wx_text(row));
    return true;
}

void NamesEditFrame::editor_init(wxInitDialogEvent& event) {
    run_guarded("editor_init", [&] {
        show_list_.clear();
        wxArrayString rows;
        for (const auto& [key, value] : edit_group_) {
            show_list_.push_back(string_format(key, value));
            rows.Add(wx_text(show_list_.back()));
        }
        m_listBox_name_exist->Clear();
        m_listBox_name_exist->Append(rows);
    });
    // Outside the guarded block, so that the default initialisation also runs when filling the
    // list failed.
    event.Skip();
}

void NamesEditFrame::edit_exist_item(wxCommandEvent&) {
    run_guarded("edit_exist_item", [&] {
        const int row = m_listBox_name_exist->GetSelection();
        // With nothing selected wx gives wxNOT_FOUND, which is -1, and the fields keep their text.
        // With 3 keys, rows 0 to 2 pass.
        if (row < 0 || static_cast<std::size_t>(row) >= key_group_.size()) return;
        const std::string& key = key_group_[static_cast<std::size_t>(row)];
        // ChangeValue, unlike SetValue, sends no text event.
        m_textCtrl_new_key->ChangeValue(wx_text(key));
        m_textCtrl_new_value->ChangeValue(wx_text(edit_group_.find(key).value_or("")));
    });
}

void NamesEditFrame::view_item(wxCommandEvent& event) {
    run_guarded("view_item", [&] {
        // The row comes with the list event, not from the list's current selection.
        const int row = event.GetInt();
        if (row < 0 || static_cast<std::size_t>(row) >= key_group_.size()) return;
        const std::string& key = key_group_[static_cast<std::size_t>(row)];
        const std::string text = "'" + key + "'->'" + edit_group_.find(key).value_or("") + "'";
        wxMessageBox(wx_text(text), wx_tr("信息"), wxOK | wxCENTRE, this);
    });
}

void NamesEditFrame::add_item(wxCommandEvent&) {
    run_guarded("add_item", [&] {
        const std::string key = m_textCtrl_new_key->GetValue().utf8_string();
        const std::string value = m_textCtrl_new_value->GetValue().utf8_string();
        // One empty field is enough to refuse the entry. The return skips clear_data, so what was
        // typed stays for correction.
        if (key.empty() || value.empty()) {
            error_box(this, tr("键或值不能为空白！"));
            return;
        }
        if (rows_.count(key) != 0) {
            const int answer = wxMessageBox(
                wx_tr("【{key}】已经存在键组中，点击【确认】将会使用新值覆盖", {{"key", key}}),
                wx_tr("信息"), wxYES_NO | wxICON_INFORMATION, this);
            // Any other answer keeps the old value and does not mark the table as changed; the
            // fields are cleared below either way.
            if (answer == wxYES) {
                put(key, value);
                is_changed_ = true;
            }
        } else {
            put(key, value);
            is_changed_ = true;
        }
        clear_data();
    });
}

void NamesEditFrame::clear_item(wxCommandEvent&) {
    clear_data();
}

void NamesEditFrame::import_names(wxCommandEvent&) {
    run_guarded("import_names", [&] {
        int overwritten = 0;
        int added = 0;
        ChooserRequest request;
        request.parent = this;
        request.message = wx_tr("加载键值对文件（json）");
        request.default_dir = wx_text(files::to_utf8(assets_dir(path_)));
        request.default_name = wxS("names.json");
        request.wildcard = wxS("*json");
        request.style = wxFD_FILE_MUST_EXIST | wxFD_OPEN;
        const std::optional<wxString> chosen = desktop_.choose_open_file(request);
        // Cancelling the file dialog leaves the table and the changed mark alone.
        if (!chosen) return;

        // Members taken before a failure stay: the import is not undone.
        std::string error;
        try {
            const std::filesystem::path file = files::from_utf8(chosen->utf8_string());
            const std::string name = files::to_utf8(file);
            // Read whole before anything is taken, so that a file cut short takes nothing.
            NamesTable table;
            const auto fault = json::out_of_memory_told(name, [&] {
                // The callback fills only the local table; the working table and the list are
                // first touched in the loop over it below.
                return json::read_string_members(json::read_text_file(file),
                                                 [&](std::string&& key, std::string&& value) {
                                                     table.set(key, std::move(value));
                                                 });
            });
            // Both throws come before the loop that calls put, so a file that is no object or does
            // not parse adds nothing.
            if (fault && fault->kind == json::StreamFault::Kind::not_object)
                throw ValueError(name + ": the top level is not a JSON object");
            if (fault && fault->kind != json::StreamFault::Kind::not_string)
                throw ValueError("cannot parse " + name + ": " + fault->detail);
            if (fault) error = tr("不可用文件");
            // put tells new keys from held ones: of 5 entries with 2 keys already held, 3 count as
            // added and 2 as overwritten.
            for (const auto& [key, value] : table) {
                if (put(key, value))
                    ++added;
                else
                    ++overwritten;
            }
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!error.empty()) {
            wxMessageBox(wx_tr("导入键值对文件出现错误！\n{reason}", {{"reason", error}}),
                         wxMessageBoxCaptionStr, wxOK | wxCENTRE, this);
            return;
        }
        wxMessageBox(
            wx_tr("导入键值对文件成功！\n\t覆盖：{overwritten}\n\t新增：{added}",
                  {{"overwritten", std::to_string(overwritten)}, {"added", std::to_string(added)}}),
            wx_tr("信息"), wxOK | wxCENTRE, this);
        is_changed_ = true;
    });
}

bool NamesEditFrame::save() {
    const std::filesystem::path file = names_file(path_);
    try {
        // names_ is the base and edit_group_ the edited table. The returned table becomes the new
        // base, so a later save compares against what was written; when the call throws, the old
        // base stays.
        names_ = save_names(file, names_, edit_group_, NamesForm::indented, LockWait::not_at_all);
    } catch (const files::LockBusy&) {
        // Must come ahead of the general handler: the busy lock has to reach lock_retry_, which
        // tries again, and not be shown as a failed save.
        throw;
    } catch (const std::exception& e) {
        std::cerr << "Kestrune: " << e.what() << std::endl;
        error_box(this, fill(tr("无法保存本地化资源：{file}\n{reason}"),
                             {{"file", files::to_utf8(file)}, {"reason", e.what()}}));
        return false;
    }
    return true;
}

void NamesEditFrame::close_save(wxCloseEvent& event) {
    bool stay_open = false;
    run_guarded("close_save", [&] {
        // A save that waits for another program's closes the editor itself once it is done.
        if (lock_retry_.waiting()) {
            stay_open = true;
            return;
        }
        if (!is_changed_) return;
        const int answer = wxMessageBox(wx_tr("要应用这些变化吗？"), wx_tr("信息"),
                                        wxYES_NO | wxICON_INFORMATION, this);
        // Answering no lets the editor close; get_names then still gives the table without the
        // edits.
        if (answer != wxYES) return;
        lock_retry_.run([this] {
            if (!save()) return;
            is_changed_ = false;
            // While a retry is running, the close event that started the save is long over, so a
            // new one is needed. CallAfter posts it for later, when the retry has returned.
            if (lock_retry_.waiting()) CallAfter([this] { Close(); });
        });
        // Still true after a failed save or while the lock is awaited. A save that succeeded at
        // once has reset it, and this same event closes the editor.
        stay_open = is_changed_;
    });
    // A table that could not be written stays on screen, so the user can try again.
    if (stay_open && event.CanVeto()) {
        event.Veto();
        return;
    }
    // Also reached when the close cannot be vetoed, even with unsaved edits: a forced close goes
    // through.
    event.Skip();
}

}  // namespace kestrune
