// The interface language put in use with its catalog.
#include "formats/language_catalog.h"

#include <iostream>
#include <memory>

#include "base/errors.h"
#include "base/translation.h"
#include "formats/mo_catalog.h"

namespace kestrune::ui_language {

// Clears the catalog, then loads the one for the resolved language from the first folder holding
// its file; a damaged file ends the search, and later folders are not tried.
Language use_language(Choice choice, const std::vector<fs::path>& catalog_dirs) {
    const Language language =
        resolve(choice, choice == Choice::automatic ? system_language() : std::string());
    // Done before any return, so that falling back to Chinese leaves no catalog from an earlier
    // call in use.
    use_catalog(nullptr);
    if (language == Language::chinese) return Language::chinese;
    for (const fs::path& folder : catalog_dirs) {
        const fs::path file = catalog_file(folder, language);
        std::error_code error;
        // With an error_code, a folder that cannot be examined is skipped instead of throwing.
        if (!fs::is_regular_file(file, error)) continue;
        try {
            use_catalog(std::make_shared<const MoCatalog>(MoCatalog::read(file)));
            return language;
        } catch (const Error& failure) {
            // The interface stays usable in its source language.
            std::cerr << "kestrune: the interface stays in Chinese: " << failure.what() << '\n';
            return Language::chinese;
        }
    }
    return Language::chinese;
}

}  // namespace kestrune::ui_language
