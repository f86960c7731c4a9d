// The interface language put in use: the catalog of the language a choice stands for, read
// from the first catalog folder that has it.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/ui_language.h"

namespace kestrune::ui_language {

// Puts the language of `choice` in use for tr() (the system's language from system_language()
// when automatic), with the catalog of the first folder that has one. Falls back to Chinese
// when the choice is Chinese, when no folder has the catalog, or when the catalog found is
// damaged (one warning on stderr). Returns the language in use. Call it at start, before any
// thread looks up a text: both the window and the CLI do.
Language use_language(Choice choice, const std::vector<fs::path>& catalog_dirs);

}  // namespace kestrune::ui_language
