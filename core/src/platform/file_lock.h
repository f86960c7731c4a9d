// An advisory lock on a lock file that stands beside the file it guards and is never removed:
// writers that replace the guarded file by renaming a new one over it cannot lock the file
// itself, whose identity changes with every write. The system drops the lock when its holder
// ends, however it ends. flock on POSIX, LockFileEx on Windows.
#pragma once

#include <cstdint>
#include <filesystem>

namespace kestrune::files {

class FileLock {
  public:
    // Opens `lock_file`, making it when missing, and waits until this process holds its lock.
    // IoError naming the file when it cannot be opened or locked.
    explicit FileLock(const std::filesystem::path& lock_file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    std::intptr_t handle_;  // a file descriptor, or a Windows HANDLE
};

}  // namespace kestrune::files
