// What ProcessTempDir asks of each system (process_temp_dir_posix.cpp / _windows.cpp): making
// and locking the folder, and telling whether a leftover's owner still runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kestrune::files::temp_dir_os {

namespace fs = std::filesystem;

// The folder's name is the prefix and this many letters and digits.
inline constexpr std::size_t random_length = 6;
// The file inside whose lock says that its process still runs.
inline constexpr const char* owner_file = ".owner";
// A folder without its owner file is either a crash's leftover or one that a starting process
// has just made and not yet locked; only the first kind is this old.
inline constexpr auto unlocked_grace = std::chrono::minutes(1);

struct Made {
    fs::path path;
    std::intptr_t lock;
};

// Makes "<parent>/<prefix><random>", private to this user, and creates and locks its owner
// file. IoError when it cannot.
Made make_locked(const fs::path& parent, const std::string& prefix);

// Lets go of the lock of make_locked.
void release(std::intptr_t lock) noexcept;

// Whether `folder` is still there with the owner file that `lock` holds: false once something
// (a cleaner of the temporary folder, the user) removed or replaced either of them.
bool still_held(const fs::path& folder, std::intptr_t lock);

// A real folder (not a link) of this user.
bool is_own_folder(const fs::path& path);

// Removes `folder` with its contents when no running process holds it, and says whether it
// went. While it decides and removes, the folder is held so that no process takes it over.
bool remove_if_abandoned(const fs::path& folder);

// Whether a folder without an owner file has been left long enough to be a leftover.
bool is_old(const fs::path& path);

}  // namespace kestrune::files::temp_dir_os
