// The rule of the freedesktop.org base directories, the same on every platform.
#include "platform/app_dirs.h"

namespace kestrune::app_dirs {

namespace {

std::optional<fs::path> absolute_from(const char* text) {
    if (text == nullptr || *text == '\0') return std::nullopt;
    fs::path path(text);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

}  // namespace

std::optional<fs::path> user_data_folder_from(const char* xdg_data_home, const char* home) {
    // The base directory rule of freedesktop.org: a relative XDG_DATA_HOME is ignored.
    if (const auto base = absolute_from(xdg_data_home)) return *base / "kestrune";
    if (const auto base = absolute_from(home)) return *base / ".local" / "share" / "kestrune";
    return std::nullopt;
}

}  // namespace kestrune::app_dirs
