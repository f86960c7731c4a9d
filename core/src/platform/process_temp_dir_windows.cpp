// The process's own temporary folder on Windows: a randomly named folder made with
// CreateDirectoryW in the user's own temporary folder (whose permissions keep other users
// out), and an owner file inside it held open without any sharing while the process runs. The
// system closes the handle when the process ends however it ends, so a later start can open the
// file only once its process is gone.
#ifdef _WIN32

#include <windows.h>

#include <random>
#include <string>
#include <system_error>

#include "base/errors.h"
#include "platform/files.h"
#include "platform/process_temp_dir_os.h"

namespace kestrune::files::temp_dir_os {

namespace {

std::string random_name() {
    static constexpr char letters[] =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::random_device rd;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string name;
    for (std::size_t i = 0; i < random_length; ++i) name += letters[pick(rd)];
    return name;
}

std::string last_error_text() {
    return std::system_category().message(static_cast<int>(GetLastError()));
}

}  // namespace

Made make_locked(const fs::path& parent, const std::string& prefix) {
    fs::path made;
    for (int attempt = 0;; ++attempt) {
        made = parent / files::from_utf8(prefix + random_name());
        if (CreateDirectoryW(made.c_str(), nullptr)) break;
        if (GetLastError() != ERROR_ALREADY_EXISTS || attempt == 100) {
            throw IoError("cannot make a temporary folder " + files::to_utf8(made) + ": " +
                          last_error_text());
        }
    }
    const HANDLE owner = CreateFileW((made / owner_file).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                     nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (owner == INVALID_HANDLE_VALUE) {
        const std::string reason = last_error_text();
        std::error_code ignored;
        fs::remove_all(made, ignored);
        throw IoError("cannot lock the temporary folder " + files::to_utf8(made) + ": " + reason);
    }
    return {made, reinterpret_cast<std::intptr_t>(owner)};
}

void release(std::intptr_t lock) noexcept {
    if (lock != -1) CloseHandle(reinterpret_cast<HANDLE>(lock));
}

// The temporary folder is the user's own, so ownership is not checked again; links and
// junctions (reparse points) are passed over.
bool is_own_folder(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// The owner file is held open without sharing, which keeps it and its folder from being removed;
// the check is there for what still gets past that.
bool still_held(const fs::path& folder, std::intptr_t lock) {
    return lock != -1 && is_own_folder(folder) &&
           GetFileAttributesW((folder / owner_file).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool remove_if_abandoned(const fs::path& folder) {
    // Opened without sharing, which fails while its process holds it; deleted as it closes. A
    // starting process never takes over a folder that exists, so nothing can claim it between
    // this and the removal below.
    const HANDLE owner =
        CreateFileW((folder / owner_file).c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    bool abandoned = false;
    if (owner == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        abandoned =
            (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && is_old(folder);
    } else {
        CloseHandle(owner);
        abandoned = true;
    }
    if (!abandoned) return false;
    std::error_code error;
    return fs::remove_all(folder, error) > 0 && !error;
}

}  // namespace kestrune::files::temp_dir_os

#endif
