// Disk access on POSIX systems: paths go to the system as they are.
#ifndef _WIN32

#include "platform/disk.h"

namespace kestrune::files {

namespace {

// Type none, which a failed status call gives, also reads as missing, so only the caller's error
// code tells the two apart.
Kind kind_of_status(const fs::file_status& status) {
    switch (status.type()) {
        case fs::file_type::regular:
            return Kind::file;
        case fs::file_type::directory:
            return Kind::folder;
        case fs::file_type::not_found:
        case fs::file_type::none:
            return Kind::missing;
        default:
            return Kind::other;
    }
}

}  // namespace

fs::path os_path(const fs::path& path) {
    return path;
}

fs::path plain_path(const fs::path& path) {
    return path;
}

Kind kind_of(const fs::path& path, std::error_code& error) {
    const fs::file_status status = fs::status(path, error);
    // A path that does not exist is an answer here, not a failure: it gives missing with no error,
    // while other failures keep theirs.
    if (status.type() == fs::file_type::not_found) error.clear();
    return kind_of_status(status);
}

std::vector<FolderEntry> list_folder(const fs::path& folder, std::error_code& error) {
    std::vector<FolderEntry> entries;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        // The status follows links, so a link to a folder gives folder with the link flag set, and
        // a dangling one gives missing. One unreadable entry does not end the listing.
        entries.push_back(
            {it->path(), kind_of_status(it->status(ignored)), it->is_symlink(ignored)});
    }
    // A listing that breaks off midway gives nothing rather than a part.
    if (error) entries.clear();
    return entries;
}

bool remove_entry(const fs::path& path, std::error_code& error) {
    // A missing path gives false with no error; a link is removed itself, not its target.
    return fs::remove(path, error);
}

void create_folders(const fs::path& folder, std::error_code& error) {
    fs::create_directories(folder, error);
}

}  // namespace kestrune::files

#endif
