// The temporary-file lock on Windows: LockFileEx on one byte far past any file's end, so that
// the lock never stands in the way of writing the file. The writer's handle shares reading and
// writing but not deletion: while it is open nothing else can remove or rename the temporary,
// so a clean-up cannot even open it to look. The bytes are written and the file renamed over
// its target through that handle (SetFileInformationByHandle with FileRenameInfo). The system
// drops the lock and the handle when the handle closes or the process ends.
#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "base/translation.h"
#include "platform/disk.h"
#include "platform/os_error.h"
#include "platform/temp_lock.h"

namespace kestrune::files {

namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD share_no_delete = FILE_SHARE_READ | FILE_SHARE_WRITE;
// How long a rename over a target that another program holds open is tried again.
constexpr int rename_tries = 50;
constexpr DWORD rename_pause_ms = 20;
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
std::string error_text(DWORD code) {
    return reason(std::error_code(static_cast<int>(code), std::system_category()));
}

bool in_use(DWORD code) {
    return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ||
           code == ERROR_LOCK_VIOLATION;
}

// Renames the open file over `target` through its handle; the Windows error code, 0 on success.
DWORD rename_by_handle(HANDLE file, const std::filesystem::path& target) {
    const std::wstring name = os_path(target).wstring();
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    if (SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())))
        return 0;
    return GetLastError();
}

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
    const HANDLE file =
        CreateFileW(os_path(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, share_no_delete,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error.assign(static_cast<int>(GetLastError()), std::system_category());
        return Outcome::failed;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    if (!lock(file, LOCKFILE_EXCLUSIVE_LOCK)) {
        error.assign(static_cast<int>(GetLastError()), std::system_category());
        release();
        DeleteFileW(os_path(path).c_str());
        return Outcome::failed;
    }
    if (delete_pending(file)) {
        release();
        return Outcome::lost;
    }
    return Outcome::locked;
}

std::string TempLock::write(std::string_view bytes) {
    const HANDLE file = to_handle(handle_);
    constexpr std::size_t chunk = std::size_t{64} << 20;
    while (!bytes.empty()) {
        const auto size = static_cast<DWORD>(std::min(bytes.size(), chunk));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), size, &written, nullptr))
            return error_text(GetLastError());
        if (written == 0) return error_text(ERROR_DISK_FULL);
        bytes.remove_prefix(written);
    }
    return {};
}

std::string TempLock::rename_over(const std::filesystem::path& path,
                                  const std::filesystem::path& target) {
    // Renaming over a file that another program has open (a viewer showing the painting, a
    // virus scanner, another writer renaming over the same target this instant) fails until it
    // lets go: try again for about a second.
    DWORD code = 0;
    for (int attempt = 1;; ++attempt) {
        code = rename_by_handle(to_handle(handle_), target);
        if (code == 0) {
            // The handle now holds the target, which nothing else could replace while it stays
            // open: let go at once.
            release();
            return {};
        }
        if (!in_use(code)) break;
        // A folder in the way refuses for ever: no use waiting for it.
        const DWORD attributes = GetFileAttributesW(os_path(target).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return error_text(code);
        if (attempt == rename_tries) {
            return fill(tr("{reason}；约一秒后仍被拒绝，可能有别的程序打开了它"),
                        {{"reason", error_text(code)}});
        }
        Sleep(rename_pause_ms);
    }
    // File systems without renames through a handle: the classic rename by name, which needs
    // the handle closed first.
    if (code == ERROR_INVALID_PARAMETER || code == ERROR_NOT_SUPPORTED ||
        code == ERROR_INVALID_FUNCTION || code == ERROR_CALL_NOT_IMPLEMENTED) {
        release();
        for (int attempt = 1;; ++attempt) {
            if (MoveFileExW(os_path(path).c_str(), os_path(target).c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                return {};
            code = GetLastError();
            if (!in_use(code) || attempt == rename_tries) break;
            Sleep(rename_pause_ms);
        }
    }
    return error_text(code);
}

void TempLock::discard(const std::filesystem::path& path) noexcept {
    if (handle_ == none) {
        DeleteFileW(os_path(path).c_str());
        return;
    }
    FILE_DISPOSITION_INFO dispose{};
    dispose.DeleteFile = TRUE;
    SetFileInformationByHandle(to_handle(handle_), FileDispositionInfo, &dispose, sizeof dispose);
    release();
}

void TempLock::release() noexcept {
    if (handle_ == none) return;
    CloseHandle(to_handle(handle_));
    handle_ = none;
}

bool remove_if_unlocked(const std::filesystem::path& path) {
    const HANDLE file = CreateFileW(os_path(path).c_str(), GENERIC_READ | DELETE, share_all,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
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
