// File identity on POSIX systems: the device and inode that stat gives.
#ifndef _WIN32

#include <sys/stat.h>

#include "platform/file_identity.h"

namespace kestrune::files {

std::optional<FileIdentity> file_identity(const std::filesystem::path& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace kestrune::files

#endif
