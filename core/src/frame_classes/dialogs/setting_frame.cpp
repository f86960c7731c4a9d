// The settings dialog's logic.
#include "frame_classes/dialogs/setting_frame.h"

#include <iostream>
#include <iterator>
#include <memory>
#include <utility>

#include "base/guard.h"
#include "base/translation.h"
#include "frame_classes/dialogs/location_update.h"
#include "frame_classes/dialogs/names_edit_frame.h"
#include "frame_classes/gui_bridge.h"
#include "frame_classes/widgets/bitmap_util.h"
#include "image/png_codec.h"
#include "image/png_writer.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/ui_language.h"
#include "static_classes/image_deal.h"
#include "structs_classes/data_file_save.h"
#include "structs_classes/data_files.h"
#include "thread_classes/extract_thread.h"

namespace kestrune {

namespace {

// Binds a settings map to the dialog's controls and saves it on OK and Apply. Each linked entry in
// the holder has a setter that shows its value and a getter that reads it back, so the links must
// exist before save_info collects the values. A successful save replaces the current map, the base
// for the next comparison and the holder, and then links the controls anew. OK and Apply save
// through save_then, which retries while another program holds the lock. The two localisation
// tools run as modal dialogs, and their names come back through take_names.
std::string key_of(std::string_view key) {
    return std::string(key);
}

// The language choice's entries, in order: "跟随系统", "中文", "English".
constexpr ui_language::Choice language_entries[] = {
    ui_language::Choice::automatic, ui_language::Choice::chinese, ui_language::Choice::english};

}  // namespace

Setting::Setting(wxWindow* parent, json::Json settings, std::filesystem::path work_path,
                 NamesTable names, Desktop& desktop)
    : design::MyDialogSetting(parent),
      names_(std::move(names)),
      setting_(std::move(settings)),
      saved_(setting_),
      path_(std::move(work_path)),
      setting_hold_(setting_),
      desktop_(desktop) {
    show_picture();
    const std::size_t count = GlobalData::fp_pattern_group().size();
    for (std::size_t i = 0; i < count; ++i) {
        // Index i is the position in the import filter choice, so both vectors need one pattern
        // per group, in group order.
        input_filter_tex_.push_back(GlobalData::tex_import_pattern(static_cast<int>(i)));
        input_filter_mesh_.push_back(GlobalData::mesh_import_pattern(static_cast<int>(i)));
    }
}

void Setting::show_picture() {
    const wxSize size = m_bitmap2->GetSize();
    const std::filesystem::path file = assets_dir(path_) / "img.png";
    const bool shown = run_guarded("the settings picture", [&] {
        const Fitted fitted =
            ImageWork::pic_size_transform(read_png(file), size.GetWidth(), size.GetHeight());
        show_fitted(*m_bitmap2, to_bitmap(fitted.image));
    });
    // The picture is decoration: without it the dialog still does its work.
    if (!shown) m_bitmap2->SetBitmap(no_picture());
}

void Setting::set_info(wxInitDialogEvent& event) {
    run_guarded("set_info", [&] { link_controls(); });
    event.Skip();
}

void Setting::link_controls() {
    auto link_choice = [this](std::string_view key, wxChoice* control) {
        PerSetting& entry = setting_hold_[key_of(key)];
        // A stored value that the choice does not offer shows as no entry and is kept until the
        // user picks one.
        auto shown = std::make_shared<json::Json>();
        // Setter and getter share the last stored value through shown. Both lambdas own it, so it
        // outlives this call.
        entry.set_set_link([control, shown](const json::Json& v) {
            *shown = v;
            // With 4 entries, 0 to 3 are offered, while -1, 4 or a text are not. The range is
            // checked as long long, before the value is narrowed to int.
            const bool offered = v.is_number_integer() && v.get<long long>() >= 0 &&
                                 v.get<long long>() < static_cast<long long>(control->GetCount());
            control->SetSelection(offered ? v.get<int>() : wxNOT_FOUND);
        });
        entry.set_get_link([control, shown] {
            const int picked = control->GetSelection();
            // Without a selection the stored value goes back unchanged; otherwise the entry's
            // position is the value.
            return picked == wxNOT_FOUND ? *shown : json::Json(picked);
        });
    };
    auto link_check = [this](std::string_view key, wxCheckBox* control) {
        PerSetting& entry = setting_hold_[key_of(key)];
        entry.set_set_link([control](const json::Json& v) { control->SetValue(v.get<bool>()); });
        entry.set_get_link([control] { return json::Json(control->GetValue()); });
    };
    link_choice(data_.sk_input_filter(), m_choice_inport_filter);
    link_choice(data_.sk_output_group(), m_choice_export_division);
    link_check(data_.sk_use_cn_name(), m_checkBox_ex_cn);
    link_check(data_.sk_open_output_dir(), m_checkBox_open_dir);
    link_check(data_.sk_skip_exist(), m_checkBox_skip_exist);
    link_check(data_.sk_finish_exit(), m_checkBox_finish_exit);
    link_check(data_.sk_clear_when_input(), m_checkBox_clear_list);
    link_check(data_.sk_make_new_dir(), m_checkBox_new_dir);
    link_check(data_.sk_export_all_while_copy(), m_checkBox_ex_copy);
    // Shows the stored values through the setters, so it has to follow the links above.
    setting_hold_.initial_val();
    // Position 1 stands for fast and 0 for the rest; save_info reads the choice back by the same
    // rule.
    m_choice_png_compression->SetSelection(
        png_compression_setting(setting_) == PngCompression::fast ? 1 : 0);
    const ui_language::Choice language = ui_language_setting(setting_);
    // The index in language_entries is also the position in the choice, so both must keep the same
    // order: English is selected as 2.
    for (int i = 0; i < static_cast<int>(std::size(language_entries)); ++i)
        if (language_entries[i] == language) m_choice_ui_language->SetSelection(i);
}

bool Setting::save_info(LockWait wait) {
    // Reads the controls into the holder first; get_dict on the next line would otherwise give the
    // values from before the user's changes.
    setting_hold_.get_value();
    setting_ = setting_hold_.get_dict();
    // The filter's position also picks its two patterns: position 1 stores the second texture
    // pattern and the second mesh pattern. They are derived again at each save, so they follow the
    // choice.
    const auto position = setting_.at(key_of(data_.sk_input_filter())).get<std::size_t>();
    setting_[key_of(data_.sk_input_filter_tex())] = input_filter_tex_.at(position);
    setting_[key_of(data_.sk_input_filter_mesh())] = input_filter_mesh_.at(position);
    // The compression and the interface language are written once they differ from their
    // defaults or the file names them.
    const auto put_chosen = [this](std::string_view key, std::string_view value,
                                   std::string_view default_value) {
        // The default without a key in the map writes nothing. If the key is there with another
        // value, the default is written, or the old value would stay.
        if (setting_.contains(key_of(key)) || value != default_value)
            setting_[key_of(key)] = std::string(value);
    };
    put_chosen(
        sk_png_compression,
        png_compression_name(m_choice_png_compression->GetSelection() == 1 ? PngCompression::fast
                                                                           : PngCompression::small),
        png_compression_name(PngCompression::small));
    const int picked = m_choice_ui_language->GetSelection();
    // No selection counts as automatic, which also keeps -1 from being used as an index.
    put_chosen(ui_language::setting_key,
               ui_language::choice_name(picked == wxNOT_FOUND ? ui_language::Choice::automatic
                                                              : language_entries[picked]),
               ui_language::choice_name(ui_language::Choice::automatic));

    const std::filesystem::path file = setting_file(path_);
    try {
        setting_ = save_settings(file, saved_, setting_, wait);
    } catch (const files::LockBusy&) {
        // Passed on so that save_then's retry sees the busy lock; the handler below would report
        // it as a failure.
        throw;
    } catch (const std::exception& e) {
        std::cerr << "Kestrune: " << e.what() << std::endl;
        error_box(this, fill(tr("无法保存设置：{file}\n{reason}"),
                             {{"file", files::to_utf8(file)}, {"reason", e.what()}}));
        return false;
    }
    // Moves only after a successful write. After a failure the old base stays, so the next save
    // still finds the same differences.
    saved_ = setting_;
    // The file may also hold what other windows saved meanwhile: the dialog now shows all of it.
    setting_hold_ = SettingHolder(setting_);
    // The new holder starts without links; they have to be made again before the next save reads
    // the controls.
    link_controls();
    return true;
}

void Setting::update_names(wxCommandEvent&) {
    run_guarded("update_names", [&] {
        // The update dialog edits one source list; afterwards both the current map and the
        // holder carry it, so it survives Cancel and reaches the file at the next save.
        const std::string key = key_of(data_.sk_local_data());
        PerSetting& entry = setting_hold_[key];
        json::Json sources = setting_.at(key);
        // A local copy goes to the dialog, so names_ keeps the old table for take_names to compare
        // with.
        NamesTable names = names_;
        LocationUpdate dialog(this, names, path_, sources, desktop_);
        dialog.ShowModal();
        const json::Json& edited = dialog.get_local_data();
        setting_[key] = edited;
        entry.set_val(edited);
        take_names(names);
    });
}

void Setting::edit_names(wxCommandEvent&) {
    run_guarded("edit_names", [&] {
        NamesEditFrame dialog(this, names_, path_, desktop_);
        dialog.ShowModal();
        // The editor changes this table only by saving. Edits that were given up leave it equal to
        // names_, and take_names then does nothing.
        take_names(dialog.get_names());
    });
}

void Setting::take_names(const NamesTable& names) {
    // The tools change the table only by saving it.
    if (names == names_) return;
    // Set before the callback runs, so get_names already gives the new table there.
    names_ = names;
    // Calling an empty std::function would throw, and no callback need be set.
    if (names_saved_) names_saved_(names_);
}

void Setting::save_then(std::function<void()> saved) {
    lock_retry_.run([this, saved = std::move(saved)] {
        // The follow-up runs only after a successful save. A busy lock leaves as an exception for
        // lock_retry_, which may run this again after save_then has returned; that is why the
        // callback is moved into the lambda.
        if (save_info(LockWait::not_at_all) && saved) saved();
    });
}

void Setting::apply_press(wxCommandEvent&) {
    // Without a follow-up the dialog stays open after the save.
    run_guarded("apply_press", [&] { save_then(nullptr); });
}

void Setting::cancel_press(wxCommandEvent&) {
    // Saves nothing, but what Apply wrote before stays in the file.
    EndDialog(wxID_CANCEL);
}

void Setting::ok_press(wxCommandEvent&) {
    // The dialog ends only once the save succeeded; after a failure it stays open with the user's
    // values.
    run_guarded("ok_press", [&] { save_then([this] { EndDialog(wxID_OK); }); });
}

}  // namespace kestrune
