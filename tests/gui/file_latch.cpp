// The file latch of the GUI tests, on a named pipe.
#include "file_latch.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "platform/files.h"

namespace kestrune::testing {

namespace fs = std::filesystem;

#ifndef _WIN32

bool FileLatch::available() {
    return true;
}

FileLatch::FileLatch(fs::path file) : file_(std::move(file)) {
    bytes_ = files::read_file(file_);
    pipe_ = file_.parent_path() / "latch.fifo";
    fs::remove(file_);
    EXPECT_EQ(mkfifo(pipe_.c_str(), 0600), 0);
    fs::create_hard_link(pipe_, file_);
}

void FileLatch::release() {
    if (released_) return;
    released_ = true;
    // Later readers find the plain file; one already waiting gets the bytes through the pipe.
    const fs::path plain = file_.parent_path() / "latch.plain";
    files::write_atomic(plain, std::string_view(bytes_));
    fs::rename(plain, file_);
    const int fd = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK);
    // The pipe's name goes (a reader that opened it keeps it), so the folder can hold another.
    std::error_code ignored;
    fs::remove(pipe_, ignored);
    if (fd < 0) return;  // nobody waits
    fcntl(fd, F_SETFL, 0);
    std::size_t done = 0;
    while (done < bytes_.size()) {
        const ssize_t n = ::write(fd, bytes_.data() + done, bytes_.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

#else

bool FileLatch::available() {
    return false;
}

FileLatch::FileLatch(fs::path file) : file_(std::move(file)) {}

void FileLatch::release() {
    released_ = true;
}

#endif

}  // namespace kestrune::testing
