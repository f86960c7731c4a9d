// Program and user folders on Windows: the portable zip keeps its data beside the executable,
// the installer keeps the defaults in {app}\defaults and each user's data in %APPDATA%\Kestrune.
#ifdef _WIN32

#include <windows.h>

#include <cwchar>
#include <string>

#include "platform/app_dirs.h"

namespace kestrune::app_dirs {

std::optional<fs::path> executable_folder() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::nullopt;
        if (length < buffer.size()) {
            buffer.resize(length);
            return fs::path(buffer).parent_path();
        }
        if (buffer.size() >= 32768) return std::nullopt;  // the longest path Windows allows
        buffer.resize(buffer.size() * 2);
    }
}

fs::path installed_defaults(const fs::path& executable_folder) {
    // Never {app}\core\assets: an installed program must not write under Program Files.
    return executable_folder / "defaults";
}

std::optional<fs::path> portable_folder(const fs::path& executable_folder) {
    return executable_folder;
}

SpelledFolders spelled_folders() {
    return {"the program's own folder, when it holds core\\assets (the zip)",
            "%APPDATA%\\Kestrune (the installed program)"};
}

std::optional<fs::path> user_data_folder() {
    const wchar_t* app_data = _wgetenv(L"APPDATA");
    if (app_data == nullptr || *app_data == L'\0') return std::nullopt;
    const fs::path base(app_data);
    if (!base.is_absolute()) return std::nullopt;
    return base / "Kestrune";
}

std::optional<fs::path> home_folder() {
    const wchar_t* profile = _wgetenv(L"USERPROFILE");
    if (profile == nullptr || *profile == L'\0') return std::nullopt;
    fs::path path(profile);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

}  // namespace kestrune::app_dirs

#endif  // _WIN32
