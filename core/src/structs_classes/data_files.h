// The two data files under core/assets: the names table and the settings map, read once at start.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/errors.h"
#include "formats/json_text.h"
#include "structs_classes/names_table.h"

namespace kestrune {

namespace fs = std::filesystem;

fs::path assets_dir(const fs::path& work_path);
fs::path names_file(const fs::path& work_path);
fs::path setting_file(const fs::path& work_path);

// A data file that cannot be read or parsed; the reason names the file.
class DataFileError : public IoError {
  public:
    DataFileError(fs::path file, std::string reason, bool refused = false);
    const fs::path& file() const { return file_; }
    const std::string& reason() const { return reason_; }
    // The file was read, but what it holds was refused: an encoding not to be guessed (mixed
    // or broken), text that is not JSON, or not the shape of its data file. Such a file holds
    // the user's data all the same and must never be saved over.
    bool refused() const { return refused_; }

  private:
    fs::path file_;
    std::string reason_;
    bool refused_;
};

// Every setting key with its default, in the order the settings file keeps them.
json::Json default_settings();

// Makes a settings map safe to use: a missing key is appended with its default (the import
// filters derived from the map's own "input_filter"), a known key of the wrong type or range is
// replaced by its default in place. Each repair adds a line to `warnings`. Other keys pass through.
json::Json normalise_settings(json::Json map, std::vector<std::string>& warnings);

NamesTable load_names(const fs::path& file);
json::Json load_settings(const fs::path& file, std::vector<std::string>& warnings);

struct StartData {
    NamesTable names;
    json::Json setting_info;
    std::vector<std::string> warnings;
};

// Removes what interrupted saves left in the data folder, then reads names.json, then
// setting.json, under the work path; DataFileError on the first failure.
StartData load_start_data(const fs::path& work_path);

}  // namespace kestrune
