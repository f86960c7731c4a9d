// The process's own temporary folder: what every system shares (naming, the search for
// leftovers); making, locking and checking the folder is in process_temp_dir_posix.cpp and
// process_temp_dir_windows.cpp.
#include "platform/process_temp_dir.h"

#include <system_error>
#include <utility>

#include "platform/files.h"
#include "platform/process_temp_dir_os.h"

namespace kestrune::files {

namespace {

bool is_candidate_name(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + temp_dir_os::random_length || !name.starts_with(prefix))
        return false;
    for (const char c : name.substr(prefix.size())) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

}  // namespace

namespace temp_dir_os {

bool is_old(const fs::path& path) {
    std::error_code error;
    const auto written = fs::last_write_time(path, error);
    return !error && fs::file_time_type::clock::now() - written > unlocked_grace;
}

}  // namespace temp_dir_os

ProcessTempDir::ProcessTempDir(std::string prefix, fs::path parent)
    : prefix_(std::move(prefix)), parent_(std::move(parent)) {}

ProcessTempDir::~ProcessTempDir() {
    if (path_.empty()) return;
    // Only while it is still ours: something else may have taken the name since.
    const bool held = temp_dir_os::still_held(path_, lock_);
    // The lock goes first: on Windows a file that is open cannot be removed.
    temp_dir_os::release(lock_);
    std::error_code ignored;
    if (held) fs::remove_all(path_, ignored);
}

const fs::path& ProcessTempDir::path() {
    if (!path_.empty()) {
        if (temp_dir_os::still_held(path_, lock_)) return path_;
        // Removed or replaced meanwhile (a cleaner of the temporary folder, the user): a new
        // folder takes its place, and what is left of the old one goes by the leftovers' rule.
        temp_dir_os::release(std::exchange(lock_, -1));
        const fs::path gone = std::exchange(path_, fs::path());
        if (temp_dir_os::is_own_folder(gone)) temp_dir_os::remove_if_abandoned(gone);
    }
    const fs::path parent = parent_.empty() ? fs::temp_directory_path() : parent_;
    temp_dir_os::Made made = temp_dir_os::make_locked(parent, prefix_);
    lock_ = made.lock;
    path_ = std::move(made.path);
    return path_;
}

std::size_t ProcessTempDir::remove_abandoned(const fs::path& parent, std::string_view prefix) {
    std::size_t removed = 0;
    std::error_code error;
    fs::directory_iterator it(parent, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path folder = it->path();
        if (!is_candidate_name(files::to_utf8(folder.filename()), prefix)) continue;
        if (!temp_dir_os::is_own_folder(folder)) continue;
        if (temp_dir_os::remove_if_abandoned(folder)) ++removed;
    }
    return removed;
}

std::size_t ProcessTempDir::remove_abandoned(std::string_view prefix) {
    std::error_code error;
    const fs::path parent = fs::temp_directory_path(error);
    return error ? 0 : remove_abandoned(parent, prefix);
}

}  // namespace kestrune::files
