// The lock-file lock on Windows: LockFileEx on the file's first byte, waiting for it. The handle
// shares everything, so readers and other lockers can open the file meanwhile; the system drops
// the lock when the handle closes or the process ends.
#ifdef _WIN32

#include <windows.h>

#include <system_error>

#include "base/errors.h"
#include "platform/disk.h"
#include "platform/file_lock.h"
#include "platform/files.h"

namespace kestrune::files {

namespace {

[[noreturn]] void fail(const std::filesystem::path& lock_file, DWORD error) {
    throw IoError("cannot lock " + to_utf8(lock_file) + ": " +
                  std::system_category().message(static_cast<int>(error)));
}

}  // namespace

FileLock::FileLock(const std::filesystem::path& lock_file) {
    const HANDLE file = CreateFileW(os_path(lock_file).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) fail(lock_file, GetLastError());
    OVERLAPPED at{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        fail(lock_file, error);
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
}

FileLock::~FileLock() {
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace kestrune::files

#endif
