// kestrune-cli: restore, atlas cut and fitting from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "dispatch.h"
#include "formats/language_catalog.h"
#include "platform/terminal.h"
#include "platform/ui_language.h"

// The arguments arrive as UTF-8: on Windows the program's manifest sets the UTF-8 code page.
int main(int argc, char** argv) {
    kestrune::terminal::prepare_console();
    // The core's texts in the system's language; the command line's own help stays English.
    namespace ui = kestrune::ui_language;
    ui::use_language(ui::Choice::automatic, ui::catalog_folders());
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return kestrune::cli::run(args, std::cout, std::cerr);
}
