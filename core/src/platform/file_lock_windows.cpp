// The lock-file lock on Windows: LockFileEx on the file's first byte. A handle opened for
// reading can hold it, so a lock file that another user made locks as well. The handle shares
// everything, so readers and other lockers can open the file meanwhile; the system drops the
// lock when the handle closes or the process ends.
#ifdef _WIN32

#include <windows.h>

#include <optional>
#include <system_error>

#include "base/errors.h"
#include "platform/disk.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/os_error.h"

namespace kestrune::files {

namespace {

std::optional<lock_failure::Kind> refused_kind(DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return lock_failure::Kind::symlink;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return lock_failure::Kind::folder;
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return lock_failure::Kind::other_kind;
    return std::nullopt;
}

[[noreturn]] void fail(const std::filesystem::path& lock_file, DWORD error) {
    // What stands at the path says more than the error an open of it gives (access denied for
    // a folder).
    const DWORD attributes = GetFileAttributesW(os_path(lock_file).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (const auto kind = refused_kind(attributes))
            throw IoError(lock_failure::refused(lock_file, *kind));
    }
    throw IoError(lock_failure::failed(
        lock_file, reason(std::error_code(static_cast<int>(error), std::system_category()))));
}

}  // namespace

FileLock::FileLock(const std::filesystem::path& lock_file, Wait wait) {
    // The link itself is opened, never what it points at: such a lock file is refused below.
    const HANDLE file =
        CreateFileW(os_path(lock_file).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) fail(lock_file, GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        fail(lock_file, error);
    }
    if (const auto kind = refused_kind(info.dwFileAttributes)) {
        CloseHandle(file);
        throw IoError(lock_failure::refused(lock_file, *kind));
    }
    DWORD flags = LOCKFILE_EXCLUSIVE_LOCK;
    if (wait == Wait::not_at_all) flags |= LOCKFILE_FAIL_IMMEDIATELY;
    OVERLAPPED at{};
    if (!LockFileEx(file, flags, 0, 1, 0, &at)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        if (error == ERROR_LOCK_VIOLATION) throw LockBusy(lock_file);
        fail(lock_file, error);
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
}

FileLock::~FileLock() {
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace kestrune::files

#endif
