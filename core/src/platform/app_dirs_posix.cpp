// Program and user folders on Linux and other POSIX systems.
#ifndef _WIN32

#include <cstdlib>
#include <system_error>

#include "platform/app_dirs.h"

namespace kestrune::app_dirs {

// Finds the program's folders from the /proc/self/exe link and the environment. The executable's
// folder is the input of installed_defaults, while user_data_folder passes raw environment values
// to the shared rule in user_data_folder_from. Nothing is cached, so each call looks again.
std::optional<fs::path> executable_folder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error || self.empty()) return std::nullopt;
    return self.parent_path();
}

fs::path installed_defaults(const fs::path& executable_folder) {
    // The ".." is folded by the text alone, without looking at the disk: /usr/bin gives
    // /usr/share/kestrune.
    return (executable_folder / ".." / "share" / "kestrune").lexically_normal();
}

std::optional<fs::path> portable_folder(const fs::path& executable_folder) {
    // Installed programs keep their executables apart from their data.
    (void)executable_folder;
    return std::nullopt;
}

SpelledFolders spelled_folders() {
    return {std::nullopt, "$XDG_DATA_HOME/kestrune (by default ~/.local/share/kestrune)"};
}

std::optional<fs::path> user_data_folder() {
    return user_data_folder_from(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::optional<fs::path> home_folder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return std::nullopt;
    fs::path path(home);
    // A relative home would depend on the current folder, so it counts as none.
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

}  // namespace kestrune::app_dirs

#endif  // !_WIN32
