// Program and user folders on Linux; the Windows build supplies its own answers here.
#include "platform/app_dirs.h"

#include <cstdlib>
#include <system_error>

namespace kestrune::app_dirs {

namespace {

std::optional<fs::path> absolute_from(const char* text) {
    if (text == nullptr || *text == '\0') return std::nullopt;
    fs::path path(text);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

}  // namespace

std::optional<fs::path> executable_folder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error || self.empty()) return std::nullopt;
    return self.parent_path();
}

fs::path installed_defaults(const fs::path& executable_folder) {
    return (executable_folder / ".." / "share" / "kestrune").lexically_normal();
}

std::optional<fs::path> portable_folder(const fs::path& executable_folder) {
#ifdef _WIN32
    return executable_folder;
#else
    // Installed programs keep their executables apart from their data.
    (void)executable_folder;
    return std::nullopt;
#endif
}

std::optional<fs::path> user_data_folder_from(const char* xdg_data_home, const char* home) {
    // The base directory rule of freedesktop.org: a relative XDG_DATA_HOME is ignored.
    if (const auto base = absolute_from(xdg_data_home)) return *base / "kestrune";
    if (const auto base = absolute_from(home)) return *base / ".local" / "share" / "kestrune";
    return std::nullopt;
}

std::optional<fs::path> user_data_folder() {
    return user_data_folder_from(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace kestrune::app_dirs
