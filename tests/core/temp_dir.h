// A temporary folder for a test, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace kestrune::testing {

class TempDir {
  public:
    TempDir() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("kestrune-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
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
