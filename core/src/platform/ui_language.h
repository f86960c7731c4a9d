// Which interface language to use: the user's choice or the system's language, and the catalog
// that brings it. Chinese is the source language and needs no catalog.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::ui_language {

namespace fs = std::filesystem;

enum class Language { chinese, english };

// The "ui_language" setting: "auto" (follow the system), "zh_CN", "en".
enum class Choice { automatic, chinese, english };

inline constexpr std::string_view setting_key = "ui_language";

// The setting's value of a choice, and back; any other value reads as automatic.
std::string_view choice_name(Choice choice);
Choice choice_from_name(std::string_view name);

// The system's language as a locale name ("en_US.UTF-8", "zh_CN", "en-US"); empty when unset.
// POSIX: the first entry of LANGUAGE, else the first set of LC_ALL, LC_MESSAGES, LANG.
// Windows: the first entry of LANGUAGE, as gettext's programs there read it, else the user's
// interface language.
std::string system_language();

// The POSIX rule of system_language on given values (null: the variable is unset).
std::string system_language_from(const char* language, const char* lc_all, const char* lc_messages,
                                 const char* lang);

// The language for a system locale name: Chinese for any Chinese locale (zh, any region or
// script) and when there is no real language (empty, "C", "POSIX", "C.UTF-8"); English for
// any other.
Language language_of(std::string_view locale_name);

// The language a choice stands for on a system that speaks `system_locale`.
Language resolve(Choice choice, std::string_view system_locale);

// The catalog's name inside a catalog folder: <folder>/<code>/LC_MESSAGES/kestrune.mo, the
// layout gettext and wxTranslations look up under a prefix. The code of Chinese is empty.
inline constexpr std::string_view catalog_domain = "kestrune";
std::string_view catalog_code(Language language);
fs::path catalog_file(const fs::path& folder, Language language);

// The folders that may hold catalogs, first first: "locale" beside the executable (the build
// tree, the Windows zip and installer), then <prefix>/share/locale for an installed copy.
std::vector<fs::path> catalog_folders(const fs::path& executable_folder);
// The same for the running executable; empty when its folder is unknown.
std::vector<fs::path> catalog_folders();

// Sets LANGUAGE for this process and the programs it starts: GTK's own texts (its file
// choosers) follow an explicit choice where the system has that language, and our own programs
// started from here speak it (system_language reads LANGUAGE first, on Windows too, where the
// system's own dialogs still follow the system).
void set_process_language(Language language);

}  // namespace kestrune::ui_language
