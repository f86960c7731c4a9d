// The interface language: the rule of the "auto" choice and where catalogs are.
#include "platform/ui_language.h"

#include "platform/app_dirs.h"
#include "platform/files.h"

namespace kestrune::ui_language {

std::string_view choice_name(Choice choice) {
    switch (choice) {
        case Choice::chinese:
            return "zh_CN";
        case Choice::english:
            return "en";
        // Leaves the switch for the shared return below, which also answers a value outside the
        // enumerators.
        case Choice::automatic:
            break;
    }
    return "auto";
}

Choice choice_from_name(std::string_view name) {
    if (name == "zh_CN") return Choice::chinese;
    if (name == "en") return Choice::english;
    return Choice::automatic;
}

std::string system_language_from(const char* language, const char* lc_all, const char* lc_messages,
                                 const char* lang) {
    // LANGUAGE is a list of preferences ("en_GB:en"); the first one decides.
    if (language != nullptr) {
        const std::string_view list(language);
        // Without a colon find gives npos and substr takes the whole list. A list that starts with
        // a colon (":en") has an empty first entry, and the locale variables below decide instead.
        const std::string_view first = list.substr(0, list.find(':'));
        if (!first.empty()) return std::string(first);
    }
    // The order is the precedence. A variable that is set but empty counts as unset, so LC_ALL=""
    // lets LC_MESSAGES or LANG decide.
    for (const char* value : {lc_all, lc_messages, lang}) {
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

Language language_of(std::string_view locale_name) {
    // The language part: before the region, the charset and the modifier.
    const std::string_view language = locale_name.substr(0, locale_name.find_first_of("_-.@"));
    // The cut leaves "zh" of "zh-Hans-CN" and "C" of "C.UTF-8", so regions, scripts and charsets
    // need no cases of their own. The comparison is case-sensitive.
    if (language.empty() || language == "C" || language == "POSIX" || language == "zh")
        return Language::chinese;
    return Language::english;
}

Language resolve(Choice choice, std::string_view system_locale) {
    switch (choice) {
        case Choice::chinese:
            return Language::chinese;
        case Choice::english:
            return Language::english;
        case Choice::automatic:
            break;
    }
    // Reached for the automatic choice only; an explicit choice never looks at system_locale.
    return language_of(system_locale);
}

std::string_view catalog_code(Language language) {
    return language == Language::english ? "en" : "";
}

fs::path catalog_file(const fs::path& folder, Language language) {
    // The domain is copied into a std::string because a string_view cannot be joined to a literal
    // with +.
    return folder / files::from_utf8(catalog_code(language)) / "LC_MESSAGES" /
           files::from_utf8(std::string(catalog_domain) + ".mo");
}

std::vector<fs::path> catalog_folders() {
    const auto folder = app_dirs::executable_folder();
    if (!folder) return {};
    // Calls the overload that takes a folder, which each platform defines in its own file.
    return catalog_folders(*folder);
}

}  // namespace kestrune::ui_language
