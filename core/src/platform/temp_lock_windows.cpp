// The temporary-file lock on Windows: LockFileEx on one byte far past any file's end, so that
// the lock never stands in the way of writing the file through another handle. The handle
// shares reading, writing and deletion, so the file can still be written and renamed while it
// is held; the system drops the lock when the handle closes or the process ends.
#ifdef _WIN32

#include <windows.h>

#include <string>

#include "platform/temp_lock.h"

namespace kestrune::files {

namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD lock_offset_high = 0x7FFFFFFF;  // the byte at offset 0x7FFFFFFF'FFFFFFFE

HANDLE to_handle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

bool lock(HANDLE file, DWORD flags) {
    OVERLAPPED at{};
    at.Offset = 0xFFFFFFFE;
    at.OffsetHigh = lock_offset_high;
    return LockFileEx(file, flags, 0, 1, 0, &at) != 0;
}

// A file that a clean-up removed stays visible, pending deletion, until its last handle closes.
bool delete_pending(HANDLE file) {
    FILE_STANDARD_INFO info{};
    return GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info) &&
           info.DeletePending;
}

// Whether the open file is still called by the name it was opened with: its writer may have
// renamed it over its target just before the lock came free.
bool still_named(HANDLE file, const std::filesystem::path& path) {
    wchar_t name[32768];
    const DWORD length = GetFinalPathNameByHandleW(file, name, 32768, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= 32768) return false;
    return std::filesystem::path(std::wstring(name, length)).filename() == path.filename();
}

}  // namespace

TempLock& TempLock::operator=(TempLock&& other) noexcept {
    if (this != &other) {
        release();
        handle_ = other.handle_;
        other.handle_ = none;
    }
    return *this;
}

TempLock::Outcome TempLock::create(const std::filesystem::path& path, std::error_code& error) {
    release();
    error.clear();
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share_all, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error.assign(static_cast<int>(GetLastError()), std::system_category());
        return Outcome::failed;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    if (!lock(file, LOCKFILE_EXCLUSIVE_LOCK)) {
        error.assign(static_cast<int>(GetLastError()), std::system_category());
        release();
        DeleteFileW(path.c_str());
        return Outcome::failed;
    }
    if (delete_pending(file)) {
        release();
        return Outcome::lost;
    }
    return Outcome::locked;
}

void TempLock::release() noexcept {
    if (handle_ == none) return;
    CloseHandle(to_handle(handle_));
    handle_ = none;
}

bool remove_if_unlocked(const std::filesystem::path& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | DELETE, share_all, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool removed = false;
    if (lock(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY) &&
        still_named(file, path)) {
        // Deleted through the handle that holds the lock, so it is the file that was checked.
        FILE_DISPOSITION_INFO dispose{};
        dispose.DeleteFile = TRUE;
        removed = SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose);
    }
    CloseHandle(file);
    return removed;
}

}  // namespace kestrune::files

#endif
