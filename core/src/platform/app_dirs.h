// Where the program lives and where a user's own data goes, as the platform lays them out.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kestrune::app_dirs {

namespace fs = std::filesystem;

// The folder of the running executable; no value when the platform cannot tell.
std::optional<fs::path> executable_folder();

// The folder that ships the default data files (core/assets under it), found from the
// executable's folder so that a copy installed under any prefix, or staged under DESTDIR, finds
// its own: <prefix>/share/kestrune beside <prefix>/bin; on Windows {app}\defaults.
fs::path installed_defaults(const fs::path& executable_folder);

// A folder beside the executable that is tried as the work path before the user's data folder,
// on platforms whose programs travel with their data (the portable zip on Windows: the
// executable's own folder); none on Linux.
std::optional<fs::path> portable_folder(const fs::path& executable_folder);

// The user's own data folder of the program, from the environment: $XDG_DATA_HOME/kestrune, or
// $HOME/.local/share/kestrune when XDG_DATA_HOME is unset, empty or relative (on Windows
// %APPDATA%\Kestrune). No value when the environment gives no absolute folder.
std::optional<fs::path> user_data_folder();

// The folders above as help texts spell them for a user of this platform: the portable folder
// (none where the platform has none) and the user's data folder, each with what it is for.
struct SpelledFolders {
    std::optional<std::string> portable;
    std::string user;
};
SpelledFolders spelled_folders();

// The rule of user_data_folder on given values (null: the variable is unset).
std::optional<fs::path> user_data_folder_from(const char* xdg_data_home, const char* home);

// The user's home folder: $HOME (on Windows %USERPROFILE%); no value when the environment gives
// no absolute folder.
std::optional<fs::path> home_folder();

}  // namespace kestrune::app_dirs
