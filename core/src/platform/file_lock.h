// An advisory lock on a lock file that stands beside the file it guards and is never removed:
// writers that replace the guarded file by renaming a new one over it cannot lock the file
// itself, whose identity changes with every write. The system drops the lock when its holder
// ends, however it ends. flock on POSIX, LockFileEx on Windows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/errors.h"

namespace kestrune::files {

// The lock is held by another process (or another lock of this one) and the caller chose not
// to wait for it.
class LockBusy : public IoError {
  public:
    explicit LockBusy(const std::filesystem::path& lock_file);
    const std::filesystem::path& lock_file() const { return lock_file_; }

  private:
    std::filesystem::path lock_file_;
};

class FileLock {
  public:
    enum class Wait { until_free, not_at_all };

    // Opens `lock_file` for reading (a lock file that another user made, which this one may
    // not write, locks as well), making it when missing, and takes its lock: waiting until it
    // is free, or at once or LockBusy. IoError naming the file when it cannot be opened or
    // locked, and saying so when it is a symbolic link, a folder or anything but a file.
    explicit FileLock(const std::filesystem::path& lock_file, Wait wait = Wait::until_free);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    std::intptr_t handle_;  // a file descriptor, or a Windows HANDLE
};

// The texts of the failures, shared by both systems.
namespace lock_failure {
enum class Kind { symlink, folder, other_kind };
std::string refused(const std::filesystem::path& lock_file, Kind kind);
std::string failed(const std::filesystem::path& lock_file, const std::string& reason);
}  // namespace lock_failure

}  // namespace kestrune::files
