// Appending on POSIX systems: O_NOFOLLOW makes a symbolic link at the name fail to open, and
// O_NONBLOCK keeps a FIFO put there from holding the open until a reader comes.
#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "base/errors.h"
#include "platform/append_file.h"
#include "platform/files.h"

namespace kestrune::files {

namespace {

// Opens a regular file for appending and holds its descriptor until the destructor closes it. Both
// size and append work on that descriptor, so a later rename of the path does not redirect them;
// the stored path serves only the error messages. Failures end in an IoError thrown by the two
// helpers here.
[[noreturn]] void fail(const std::filesystem::path& path, const std::string& reason) {
    throw IoError("cannot append to " + to_utf8(path) + ": " + reason);
}

[[noreturn]] void fail_errno(const std::filesystem::path& path, int error) {
    fail(path, std::generic_category().message(error));
}

}  // namespace

AppendFile::AppendFile(const std::filesystem::path& path) : path_(path) {
    const int fd = open(path.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0) {
        // Copied at once, since later calls can overwrite errno.
        const int error = errno;
        if (error == ELOOP) fail(path, "it is a symbolic link");
        fail_errno(path, error);
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // The destructor does not run for a constructor that throws, so the descriptor is closed
        // here.
        close(fd);
        fail(path, "it is not a regular file");
    }
    handle_ = fd;
}

AppendFile::~AppendFile() {
    close(static_cast<int>(handle_));
}

std::uint64_t AppendFile::size() const {
    struct stat st {};
    if (fstat(static_cast<int>(handle_), &st) != 0) fail_errno(path_, errno);
    return static_cast<std::uint64_t>(st.st_size);
}

void AppendFile::append(std::string_view bytes) {
    // A write may take only part of the bytes: if 4 of 10 go out, the next round sends the other
    // 6. An interrupted call wrote nothing and is repeated unchanged.
    while (!bytes.empty()) {
        const ssize_t n = write(static_cast<int>(handle_), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail_errno(path_, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace kestrune::files

#endif
