// The advisory lock that marks a temporary file as being written. write_atomic holds it from
// the temporary's creation until the temporary has been renamed over its target; the system
// drops it when the writing process ends, however it ends. So a clean-up can tell the leftovers
// of a killed export from the files that another export, in this process or another, is
// writing right now. flock on POSIX, LockFileEx on Windows.
//
// The bytes go in, and the file is renamed over its target, through the handle that holds the
// lock. On Windows that handle also shares no deletion, so that nothing else can remove or
// rename the temporary while it is written; the rename then has to go through it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace kestrune::files {

class TempLock {
  public:
    enum class Outcome {
        locked,
        lost,    // a clean-up took the new file for a leftover before it was locked: try a new name
        failed,  // the file could not be made; the error says why
    };

    TempLock() = default;
    ~TempLock() { release(); }
    TempLock(TempLock&& other) noexcept : handle_(other.handle_) { other.handle_ = none; }
    TempLock& operator=(TempLock&& other) noexcept;
    TempLock(const TempLock&) = delete;
    TempLock& operator=(const TempLock&) = delete;

    // Creates `path`, which must not exist yet, empty, and takes its lock.
    Outcome create(const std::filesystem::path& path, std::error_code& error);
    // Writes `bytes` into the new file; an empty text when all went in, otherwise why not.
    std::string write(std::string_view bytes);
    // Renames the file (created as `path`) over `target`, replacing what is there; an empty
    // text when it was renamed, otherwise why not, the file then still being `path`. On Windows
    // a target that another program holds open is tried again for about a second.
    std::string rename_over(const std::filesystem::path& path, const std::filesystem::path& target);
    // Removes the file (created as `path`) and lets go of the lock.
    void discard(const std::filesystem::path& path) noexcept;
    // Lets go of the lock (and of the handle that holds it); the file stays.
    void release() noexcept;

  private:
    static constexpr std::intptr_t none = -1;
    std::intptr_t handle_ = none;  // a file descriptor, or a Windows HANDLE
};

// Removes `path` unless a writer holds its lock, taking the lock itself first so that a writer
// cannot take it in between. True when the file was removed.
bool remove_if_unlocked(const std::filesystem::path& path);

}  // namespace kestrune::files
