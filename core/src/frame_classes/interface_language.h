// The interface language of the window program: the program's own texts (wxTranslations with
// the program's catalog, Chinese being the source language), wx's own texts (its stock labels),
// the core's texts shown in the window (tr), and, for an explicit choice, GTK's.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/ui_language.h"

namespace kestrune {

// The "ui_language" choice stored in the settings of the work path the window is going to use
// (the option's folder, or the first existing work path); automatic when there is none yet or
// its settings cannot be read. Reads only: call it before the toolkit starts.
ui_language::Choice stored_language_choice(const std::optional<std::filesystem::path>& option);

// Lets what the toolkit draws itself (GTK's file and folder choosers) follow an explicit choice;
// an automatic one leaves the system's language. Call it before the toolkit starts.
void let_toolkit_follow(ui_language::Choice choice);

// Puts the language of `choice` in use for every text of the window, with the program's catalog
// from the first of `catalog_dirs` that has it (falling back to Chinese, as the core does).
// Returns the language in use. May be called again to switch: windows made afterwards follow.
ui_language::Language use_interface_language(
    ui_language::Choice choice, const std::vector<std::filesystem::path>& catalog_dirs);

}  // namespace kestrune
