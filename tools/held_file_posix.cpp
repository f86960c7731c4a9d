// A held file on POSIX systems: an open descriptor.
#ifndef _WIN32

#include <fcntl.h>
#include <unistd.h>

#include "held_file.h"

namespace kestrune::fixtures {

HeldFile::HeldFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) handle_ = fd;
}

void HeldFile::let_go() noexcept {
    if (handle_ == none) return;
    ::close(static_cast<int>(handle_));
    handle_ = none;
}

}  // namespace kestrune::fixtures

#endif
