// The lock-file lock on POSIX systems: flock, which belongs to the open file and is dropped when
// its descriptor closes, also when the process is killed.
#ifndef _WIN32

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/errors.h"
#include "platform/file_lock.h"
#include "platform/files.h"

namespace kestrune::files {

namespace {

[[noreturn]] void fail(const std::filesystem::path& lock_file, int error) {
    throw IoError("cannot lock " + to_utf8(lock_file) + ": " +
                  std::generic_category().message(error));
}

}  // namespace

FileLock::FileLock(const std::filesystem::path& lock_file) {
    const int fd = open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) fail(lock_file, errno);
    int result = 0;
    do {
        result = flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        close(fd);
        fail(lock_file, error);
    }
    handle_ = fd;
}

FileLock::~FileLock() {
    close(static_cast<int>(handle_));
}

}  // namespace kestrune::files

#endif
