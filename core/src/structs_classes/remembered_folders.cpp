// The remembered starting folders of the choosers.
#include "structs_classes/remembered_folders.h"

#include <iostream>
#include <string>

#include "base/errors.h"
#include "formats/json_text.h"
#include "platform/app_dirs.h"
#include "platform/disk.h"
#include "platform/files.h"
#include "structs_classes/data_files.h"

namespace kestrune {

namespace {

constexpr std::string_view import_key = "last_import_folder";
constexpr std::string_view export_key = "last_export_folder";

// The state as it is on disk; a missing, unreadable or damaged file counts as empty: what it
// held was only a convenience.
json::Json read_state(const fs::path& file) {
    if (!files::is_file(file)) return json::Json::object();
    try {
        json::Json state = json::read_file(file);
        if (state.is_object()) return state;
    } catch (const Error& e) {
        std::cerr << "Kestrune: " << e.what() << std::endl;  // names the file
    }
    return json::Json::object();
}

}  // namespace

fs::path state_file(const fs::path& work_path) {
    return assets_dir(work_path) / "state.json";
}

RememberedFolders::RememberedFolders(const fs::path& work_path)
    : RememberedFolders(work_path, app_dirs::home_folder()) {}

RememberedFolders::RememberedFolders(const fs::path& work_path, std::optional<fs::path> home)
    : file_(state_file(work_path)), home_(home.value_or(fs::path())) {}

fs::path RememberedFolders::last_import_folder() const {
    return start_folder(import_key);
}

fs::path RememberedFolders::last_export_folder() const {
    return start_folder(export_key);
}

bool RememberedFolders::remember_import_folder(const fs::path& folder) {
    return remember(import_key, folder);
}

bool RememberedFolders::remember_export_folder(const fs::path& folder) {
    return remember(export_key, folder);
}

fs::path RememberedFolders::start_folder(std::string_view key) const {
    // Read afresh each time: another window may have remembered a folder since.
    const json::Json state = read_state(file_);
    const auto found = state.find(std::string(key));
    if (found != state.end() && found->is_string()) {
        const fs::path folder = files::from_utf8(found->get<std::string>());
        if (folder.is_absolute() && files::is_folder(folder)) return folder;
    }
    return home_;
}

bool RememberedFolders::remember(std::string_view key, const fs::path& folder) {
    try {
        json::Json state = read_state(file_);
        state[std::string(key)] = files::to_utf8(folder);
        json::write_indented(file_, state);
        return true;
    } catch (const Error& e) {
        std::cerr << "Kestrune: " << e.what() << std::endl;
        return false;
    }
}

}  // namespace kestrune
