// The process's own temporary folder on POSIX systems: mkdtemp makes it private, and an advisory
// lock (flock) on a file inside it says that its process still runs. The kernel drops the lock
// when the process ends however it ends, so a later start can tell leftovers from folders in
// use without trusting process ids, which get reused.
#ifndef _WIN32

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "base/errors.h"
#include "platform/files.h"
#include "platform/process_temp_dir_os.h"

namespace kestrune::files::temp_dir_os {

static_assert(random_length == 6, "mkdtemp replaces the template's six X");

Made make_locked(const fs::path& parent, const std::string& prefix) {
    std::string pattern = files::to_utf8(parent / prefix) + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw IoError("cannot make a temporary folder " + pattern + ": " +
                      std::generic_category().message(errno));
    }
    const fs::path made = files::from_utf8(buffer.data());
    const int fd = ::open((made / owner_file).c_str(),
                          O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const std::string reason = std::generic_category().message(errno);
        if (fd >= 0) ::close(fd);
        std::error_code ignored;
        fs::remove_all(made, ignored);
        throw IoError("cannot lock the temporary folder " + files::to_utf8(made) + ": " + reason);
    }
    return {made, fd};
}

void release(std::intptr_t lock) noexcept {
    if (lock >= 0) ::close(static_cast<int>(lock));
}

bool still_held(const fs::path& folder, std::intptr_t lock) {
    struct stat held {
    }, owner{};
    return lock >= 0 && is_own_folder(folder) && ::fstat(static_cast<int>(lock), &held) == 0 &&
           ::lstat((folder / owner_file).c_str(), &owner) == 0 && owner.st_dev == held.st_dev &&
           owner.st_ino == held.st_ino;
}

bool is_own_folder(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

bool remove_if_abandoned(const fs::path& folder) {
    const int fd = ::open((folder / owner_file).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    bool abandoned = false;
    if (fd < 0) {
        abandoned = errno == ENOENT && is_old(folder);
    } else {
        // Held here while the folder goes, so a process that starts now cannot take it over.
        abandoned = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    bool removed = false;
    if (abandoned) {
        std::error_code error;
        removed = fs::remove_all(folder, error) > 0 && !error;
    }
    if (fd >= 0) ::close(fd);
    return removed;
}

}  // namespace kestrune::files::temp_dir_os

#endif
