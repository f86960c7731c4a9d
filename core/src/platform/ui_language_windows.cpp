// The system's language and the catalog folders on Windows: LANGUAGE or the user's interface
// language, and the catalogs beside the programs (the zip and the installer alike).
#ifdef _WIN32

#include <windows.h>

#include <cstdlib>

#include "platform/files.h"
#include "platform/ui_language.h"

namespace kestrune::ui_language {

std::string system_language() {
    const wchar_t* preferences = _wgetenv(L"LANGUAGE");
    if (preferences != nullptr && *preferences != L'\0') {
        const std::string first = system_language_from(
            files::to_utf8(fs::path(preferences)).c_str(), nullptr, nullptr, nullptr);
        if (!first.empty()) return first;
    }
    const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) == 0) return {};
    return files::to_utf8(fs::path(name));  // "zh-CN", "en-US"
}

std::vector<fs::path> catalog_folders(const fs::path& executable_folder) {
    return {executable_folder / "locale"};
}

void set_process_language(Language language) {
    _wputenv(language == Language::english ? L"LANGUAGE=en" : L"LANGUAGE=zh_CN");
}

}  // namespace kestrune::ui_language

#endif  // _WIN32
