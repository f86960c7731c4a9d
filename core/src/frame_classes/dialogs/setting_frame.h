// The settings dialog: binds the settings to its controls, writes setting.json on OK and Apply,
// and opens the two localisation tools.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "formats/json_text.h"
#include "frame_classes/desktop.h"
#include "frame_classes/dialogs/design_setting.h"
#include "frame_classes/widgets/lock_retry.h"
#include "static_classes/static_data.h"
#include "structs_classes/data_file_save.h"
#include "structs_classes/names_table.h"
#include "structs_classes/setting_structs.h"

namespace kestrune {

class Setting : public design::MyDialogSetting {
  public:
    Setting(wxWindow* parent, json::Json settings, std::filesystem::path work_path,
            NamesTable names, Desktop& desktop);

    // The current settings map: the one passed in, or the one of the last save; either way with
    // the source list as the update dialog left it.
    const json::Json& get_setting() const { return setting_; }
    const NamesTable& get_names() const { return names_; }
    // Called with the names table whenever one of the localisation tools has saved it, while
    // this dialog stays open, so that the window shows the new names at once.
    void on_names_saved(std::function<void(const NamesTable&)> saved) {
        names_saved_ = std::move(saved);
    }
    // The settings map as this window last read it from setting.json or wrote it there: a save
    // writes what changed against it. The map passed in until set.
    const json::Json& saved_setting() const { return saved_; }
    void set_saved_setting(json::Json saved) { saved_ = std::move(saved); }

    // Reads the controls into a new settings map and saves to setting.json what changed, over
    // what other windows saved meanwhile; the dialog then shows the map as saved. When the file
    // cannot be written the user is told and false comes back; the map holds the new values
    // anyway, and what was last saved stays the map that the next save compares with. With
    // `wait` not_at_all a lock held by another program is files::LockBusy.
    bool save_info(LockWait wait = LockWait::until_free);
    // save_info without stopping the event loop while another program saves (LockRetry), then
    // `saved` when it succeeded.
    void save_then(std::function<void()> saved);
    LockRetry& lock_retry() { return lock_retry_; }

  protected:
    void set_info(wxInitDialogEvent& event) override;
    void update_names(wxCommandEvent& event) override;
    void edit_names(wxCommandEvent& event) override;
    void apply_press(wxCommandEvent& event) override;
    void cancel_press(wxCommandEvent& event) override;
    void ok_press(wxCommandEvent& event) override;

  private:
    void show_picture();
    // Links the controls to the holder's settings and shows them.
    void link_controls();
    // The localisation tools' result becomes the dialog's table; a saved change is passed on.
    void take_names(const NamesTable& names);

    NamesTable names_;
    json::Json setting_;
    json::Json saved_;
    std::filesystem::path path_;
    GlobalData data_;
    SettingHolder setting_hold_;
    // Import patterns by position of the import filter choice.
    std::vector<std::string> input_filter_tex_;
    std::vector<std::string> input_filter_mesh_;
    Desktop& desktop_;
    std::function<void(const NamesTable&)> names_saved_;
    LockRetry lock_retry_{this};
};

}  // namespace kestrune
