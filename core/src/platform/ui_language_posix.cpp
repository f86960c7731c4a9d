// The system's language and the catalog folders on Linux and other POSIX systems.
#ifndef _WIN32

#include <cstdlib>

#include "platform/ui_language.h"

namespace kestrune::ui_language {

std::string system_language() {
    return system_language_from(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::vector<fs::path> catalog_folders(const fs::path& executable_folder) {
    // The build tree keeps them beside the programs; an installed copy under its prefix.
    return {executable_folder / "locale",
            (executable_folder / ".." / "share" / "locale").lexically_normal()};
}

void set_process_language(Language language) {
    // GTK reads LANGUAGE before the locale's own language, for the languages the system has.
    ::setenv("LANGUAGE", language == Language::english ? "en" : "zh_CN", 1);
}

}  // namespace kestrune::ui_language

#endif  // !_WIN32
