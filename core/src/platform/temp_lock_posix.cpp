// The temporary-file lock on POSIX systems: flock, which belongs to the open file and is dropped
// when the last descriptor of it closes, also when the process is killed.
#ifndef _WIN32

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/os_error.h"
#include "platform/temp_lock.h"

namespace kestrune::files {

namespace {

// Whether `path` still names the file open as `fd`.
bool still_named(int fd, const std::filesystem::path& path) {
    struct stat open_file {};
    struct stat named {};
    return fstat(fd, &open_file) == 0 && stat(path.c_str(), &named) == 0 &&
           open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

int retrying_flock(int fd, int operation) {
    int result = 0;
    do {
        result = flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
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
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error.assign(errno, std::generic_category());
        return Outcome::failed;
    }
    handle_ = fd;
    // A clean-up holds the lock of a file it removes only for that instant.
    if (retrying_flock(fd, LOCK_EX) != 0) {
        error.assign(errno, std::generic_category());
        release();
        unlink(path.c_str());
        return Outcome::failed;
    }
    // Between the creation and the lock a clean-up may have taken the new, unlocked file for a
    // leftover and removed it.
    if (!still_named(fd, path)) {
        release();
        return Outcome::lost;
    }
    return Outcome::locked;
}

std::string TempLock::write(std::string_view bytes) {
    const int fd = static_cast<int>(handle_);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0)
            return reason(std::error_code(written < 0 ? errno : ENOSPC, std::generic_category()));
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::string TempLock::rename_over(const std::filesystem::path& path,
                                  const std::filesystem::path& target) {
    std::error_code error;
    std::filesystem::rename(path, target, error);
    return error ? reason(error) : std::string();
}

void TempLock::discard(const std::filesystem::path& path) noexcept {
    unlink(path.c_str());
    release();
}

void TempLock::release() noexcept {
    if (handle_ == none) return;
    close(static_cast<int>(handle_));
    handle_ = none;
}

bool remove_if_unlocked(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    bool removed = false;
    if (retrying_flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Ours now, so no writer can rename it meanwhile; but its writer may have renamed it
        // over its target just before, when the path no longer names it.
        removed = still_named(fd, path) && unlink(path.c_str()) == 0;
    }
    close(fd);
    return removed;
}

}  // namespace kestrune::files

#endif
