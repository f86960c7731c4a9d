// The settings dialog: binds the settings to its controls, writes setting.json on OK and Apply,
// and opens the two localisation tools.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "frame_classes/design_setting.h"
#include "frame_classes/desktop.h"
#include "platform/json_text.h"
#include "static_classes/static_data.h"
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

    // Reads the controls into a new settings map and writes setting.json. When the file cannot
    // be written the user is told and false comes back; the map holds the new values anyway.
    bool save_info();

  protected:
    void set_info(wxInitDialogEvent& event) override;
    void update_names(wxCommandEvent& event) override;
    void edit_names(wxCommandEvent& event) override;
    void apply_press(wxCommandEvent& event) override;
    void cancel_press(wxCommandEvent& event) override;
    void ok_press(wxCommandEvent& event) override;

  private:
    void show_picture();

    NamesTable names_;
    json::Json setting_;
    std::filesystem::path path_;
    GlobalData data_;
    SettingHolder setting_hold_;
    // Import patterns by position of the import filter choice.
    std::vector<std::string> input_filter_tex_;
    std::vector<std::string> input_filter_mesh_;
    Desktop& desktop_;
};

}  // namespace kestrune
