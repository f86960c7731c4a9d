// A work path holding the two data files, for the tests of saving them.
#pragma once

#include <filesystem>
#include <string>

#include "formats/json_text.h"
#include "platform/files.h"
#include "structs_classes/data_files.h"
#include "temp_dir.h"

namespace kestrune::testing {

// Sets up a temporary work folder with default settings and a two-entry names table already on
// disk, so a test can save over them and read back the result. The path methods derive from that
// one folder, which lives as long as the object.
class DataFolder {
  public:
    DataFolder() {
        std::filesystem::create_directories(assets_dir(dir_.path()));
        json::write_indented(settings(), default_settings());
        json::write_indented(names(), json::parse(R"({"a": "甲", "b": "乙"})", "names"));
    }
    const std::filesystem::path& work() const { return dir_.path(); }
    std::filesystem::path assets() const { return assets_dir(dir_.path()); }
    std::filesystem::path settings() const { return setting_file(dir_.path()); }
    std::filesystem::path names() const { return names_file(dir_.path()); }
    json::Json settings_on_disk() const {
        // Warnings are dropped here; a test that checks them has to call load_settings() itself.
        std::vector<std::string> warnings;
        return load_settings(settings(), warnings);
    }

  private:
    TempDir dir_;
};

}  // namespace kestrune::testing
