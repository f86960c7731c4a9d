// A temporary folder that belongs to this process alone: made on first use, removed with its
// contents when the owner goes, and told apart from a crashed run's leftovers by a lock that
// only a living process can hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrune::files {

class ProcessTempDir {
  public:
    // The folder will be "<prefix><random>" in `parent`, by default the system's temporary
    // folder. The prefix must be a plain name (no separators).
    explicit ProcessTempDir(std::string prefix, std::filesystem::path parent = {});
    // Removes the folder and everything in it; failures are ignored (the next start cleans up).
    ~ProcessTempDir();
    ProcessTempDir(const ProcessTempDir&) = delete;
    ProcessTempDir& operator=(const ProcessTempDir&) = delete;

    // The folder, made private to this user (mode 0700 on POSIX; on Windows inside the user's
    // own temporary folder, whose permissions it inherits) and locked on the first call, and
    // made again (under a new name) when it has gone since; IoError when it cannot be.
    const std::filesystem::path& path();
    // The folder as last made, otherwise an empty path.
    const std::filesystem::path& made_path() const { return path_; }
    const std::string& prefix() const { return prefix_; }

    // Removes the folders "<prefix>…" in `parent` that this user owns and that no running
    // process holds, and says how many went. Folders of running processes, other users'
    // folders and links are left alone.
    static std::size_t remove_abandoned(const std::filesystem::path& parent,
                                        std::string_view prefix);
    // The same in the system's temporary folder.
    static std::size_t remove_abandoned(std::string_view prefix);

  private:
    std::string prefix_;
    std::filesystem::path parent_;
    std::filesystem::path path_;
    std::intptr_t lock_ = -1;  // the owner file held open: a descriptor, or a Windows HANDLE
};

}  // namespace kestrune::files
