// The process's own temporary folder on POSIX systems: mkdtemp makes it private, and an advisory
// lock (flock) on a file inside it says that its process still runs. The kernel drops the lock
// when the process ends however it ends, so a later start can tell leftovers from folders in
// use without trusting process ids, which get reused. A Windows build supplies the same with
// GetTempPath2W, a randomly named CreateDirectoryW and the owner file held open without sharing.
#include "platform/process_temp_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"

namespace kestrune::files {

namespace {

constexpr const char* owner_file = ".owner";
// mkdtemp replaces the template's six X with letters and digits.
constexpr std::size_t random_length = 6;
// A folder without its owner file is either a crash's leftover or one that a starting process
// has just made and not yet locked; only the first kind is this old.
constexpr auto unlocked_grace = std::chrono::minutes(1);

bool is_candidate_name(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + random_length || !name.starts_with(prefix)) return false;
    for (const char c : name.substr(prefix.size())) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

// A real folder (not a link) that this user owns.
bool is_own_folder(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

bool is_old(const fs::path& path) {
    std::error_code error;
    const auto written = fs::last_write_time(path, error);
    return !error && fs::file_time_type::clock::now() - written > unlocked_grace;
}

// Whether no running process holds the folder. While the answer is yes the lock is held here,
// so a process that starts now cannot take the folder over before it is removed.
class AbandonCheck {
  public:
    explicit AbandonCheck(const fs::path& folder) {
        fd_ = ::open((folder / owner_file).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd_ < 0) {
            abandoned_ = errno == ENOENT && is_old(folder);
            return;
        }
        abandoned_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~AbandonCheck() {
        if (fd_ >= 0) ::close(fd_);
    }
    AbandonCheck(const AbandonCheck&) = delete;
    AbandonCheck& operator=(const AbandonCheck&) = delete;
    bool abandoned() const { return abandoned_; }

  private:
    int fd_ = -1;
    bool abandoned_ = false;
};

}  // namespace

ProcessTempDir::ProcessTempDir(std::string prefix, fs::path parent)
    : prefix_(std::move(prefix)), parent_(std::move(parent)) {}

ProcessTempDir::~ProcessTempDir() {
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    if (lock_fd_ >= 0) ::close(lock_fd_);
}

const fs::path& ProcessTempDir::path() {
    if (!path_.empty()) return path_;
    const fs::path parent = parent_.empty() ? fs::temp_directory_path() : parent_;
    std::string pattern = files::to_utf8(parent / prefix_) + "XXXXXX";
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
    lock_fd_ = fd;
    path_ = made;
    return path_;
}

std::size_t ProcessTempDir::remove_abandoned(const fs::path& parent, std::string_view prefix) {
    std::size_t removed = 0;
    std::error_code error;
    fs::directory_iterator it(parent, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path folder = it->path();
        if (!is_candidate_name(files::to_utf8(folder.filename()), prefix)) continue;
        if (!is_own_folder(folder)) continue;
        const AbandonCheck check(folder);
        if (!check.abandoned()) continue;
        std::error_code ignored;
        if (fs::remove_all(folder, ignored) > 0 && !ignored) ++removed;
    }
    return removed;
}

std::size_t ProcessTempDir::remove_abandoned(std::string_view prefix) {
    std::error_code error;
    const fs::path parent = fs::temp_directory_path(error);
    return error ? 0 : remove_abandoned(parent, prefix);
}

}  // namespace kestrune::files
