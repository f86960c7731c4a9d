// A temporary folder for a test, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/disk.h"

namespace kestrune::testing {

// Removes a folder with everything in it through the program's own disk access, so that long
// paths and names the system reads as devices ("aux.png") go too; links are removed, not
// followed.
inline void remove_tree(const std::filesystem::path& folder) {
    std::error_code ignored;
    for (const auto& entry : files::list_folder(folder, ignored)) {
        if (entry.kind == files::Kind::folder && !entry.link) {
            remove_tree(entry.path);
        } else {
            files::remove_entry(entry.path, ignored);
        }
    }
    files::remove_entry(folder, ignored);
}

class TempDir {
  public:
    TempDir() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("kestrune-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { remove_tree(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A file under the folder (parents made), given as a UTF-8 path string.
    std::string touch(const std::string& relative, const std::string& content = "x") const {
        const auto file =
            path_ / std::filesystem::path(std::u8string(relative.begin(), relative.end()));
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        const auto text = file.u8string();
        return std::string(text.begin(), text.end());
    }
    std::string str() const {
        const auto text = path_.u8string();
        return std::string(text.begin(), text.end());
    }

  private:
    std::filesystem::path path_;
};

}  // namespace kestrune::testing
