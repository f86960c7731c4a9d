// The folders the file and folder choosers start in, remembered across runs in a small state file
// of their own beside the settings file, so that remembering a folder never waits for the
// settings file's lock.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace kestrune {

namespace fs = std::filesystem;

// The state file under the work path: core/assets/state.json.
fs::path state_file(const fs::path& work_path);

class RememberedFolders {
  public:
    // `home` is where a chooser starts when nothing is remembered or the remembered folder is
    // gone; without one the chooser starts where the toolkit puts it (an empty path).
    explicit RememberedFolders(const fs::path& work_path);
    RememberedFolders(const fs::path& work_path, std::optional<fs::path> home);

    // Where the import choosers start: the folder the last import was chosen from.
    fs::path last_import_folder() const;
    // Where the export choosers start: the folder the last export was written into.
    fs::path last_export_folder() const;

    // Each gives whether the folder was written down; a state file that cannot be written
    // only costs the next chooser its starting place.
    bool remember_import_folder(const fs::path& folder);
    bool remember_export_folder(const fs::path& folder);

  private:
    fs::path start_folder(std::string_view key) const;
    bool remember(std::string_view key, const fs::path& folder);

    fs::path file_;
    fs::path home_;
};

}  // namespace kestrune
