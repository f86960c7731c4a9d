// The lock-file lock on POSIX systems: flock, which belongs to the open file and is dropped when
// its descriptor closes, also when the process is killed. flock needs no write access, so the
// file is opened for reading only.
#ifndef _WIN32

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "base/errors.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/os_error.h"

namespace kestrune::files {

namespace {

std::optional<lock_failure::Kind> refused_kind(mode_t mode) {
    if (S_ISREG(mode)) return std::nullopt;
    if (S_ISLNK(mode)) return lock_failure::Kind::symlink;
    if (S_ISDIR(mode)) return lock_failure::Kind::folder;
    return lock_failure::Kind::other_kind;
}

[[noreturn]] void fail(const std::filesystem::path& lock_file, int error) {
    // What stands at the path says more than the error an open of it gives ("too many levels
    // of symbolic links" for a link that O_NOFOLLOW refused).
    struct stat at {};
    if (lstat(lock_file.c_str(), &at) == 0) {
        if (const auto kind = refused_kind(at.st_mode))
            throw IoError(lock_failure::refused(lock_file, *kind));
    }
    throw IoError(
        lock_failure::failed(lock_file, reason(std::error_code(error, std::generic_category()))));
}

}  // namespace

FileLock::FileLock(const std::filesystem::path& lock_file, Wait wait) {
    // O_NONBLOCK: a FIFO put at the path must not hold the open until a writer comes.
    const int fd =
        open(lock_file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0) fail(lock_file, errno);
    struct stat opened {};
    if (fstat(fd, &opened) != 0) {
        const int error = errno;
        close(fd);
        fail(lock_file, error);
    }
    if (const auto kind = refused_kind(opened.st_mode)) {
        close(fd);
        throw IoError(lock_failure::refused(lock_file, *kind));
    }
    const int operation = LOCK_EX | (wait == Wait::not_at_all ? LOCK_NB : 0);
    int result = 0;
    do {
        result = flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) throw LockBusy(lock_file);
        fail(lock_file, error);
    }
    handle_ = fd;
}

FileLock::~FileLock() {
    close(static_cast<int>(handle_));
}

}  // namespace kestrune::files

#endif
