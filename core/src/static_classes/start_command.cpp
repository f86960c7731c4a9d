// The window program's options.
#include "static_classes/start_command.h"

#include <string_view>

#include "kestrune_version.h"
#include "platform/files.h"

namespace kestrune {

namespace {

// The exit statuses 0 and 2 named at the end are the ones answer_start_command returns, so the two
// change together.
constexpr std::string_view help_text =
    "Usage: kestrune [--work-path DIR]\n"
    "Restore the character paintings of Velmora from the texture and mesh files of an asset\n"
    "export. Kestrune is a window program; its interface speaks Chinese or English: the\n"
    "system's language chooses (Chinese for a Chinese locale or none, English for any other)\n"
    "unless the settings dialog's language choice says otherwise.\n"
    "\n"
    "Options:\n"
    "  --work-path DIR  read and write the data files (names.json, setting.json) under\n"
    "                   DIR/core/assets; without it, under the current folder when that holds\n"
    "                   core/assets, else under $XDG_DATA_HOME/kestrune (by default\n"
    "                   ~/.local/share/kestrune), which each start fills with the default\n"
    "                   files it lacks\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 the data files cannot be read, 2 wrong command line.\n";

constexpr std::string_view work_path_option = "--work-path";

}  // namespace

// Scans left to right and stops at the first help, version or mistake: "--help --bogus" asks for
// help, "--bogus --help" is wrong. No arguments at all give a start without a work path.
StartCommand parse_start_command(const std::vector<std::string>& args) {
    StartCommand command;
    // Marks the command wrong and returns a copy of it, so a work path read before the mistake is
    // still set in the result.
    const auto wrong = [&](std::string message) {
        command.action = StartCommand::Action::wrong;
        command.message = std::move(message);
        return command;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            command.action = StartCommand::Action::help;
            return command;
        }
        if (arg == "--version") {
            command.action = StartCommand::Action::version;
            return command;
        }
        std::optional<std::string> folder;
        if (arg == work_path_option) {
            // Tested before the index moves, which keeps args[++i] inside the list. The next
            // argument is taken whatever it looks like: "--work-path --help" names a folder called
            // "--help".
            if (i + 1 == args.size()) return wrong("--work-path needs a folder");
            folder = args[++i];
        } else if (arg.starts_with(std::string(work_path_option) + "=")) {
            // The extra 1 skips the "=": "--work-path=/data" gives "/data", and "--work-path="
            // gives an empty text, refused below.
            folder = arg.substr(work_path_option.size() + 1);
        } else if (arg.starts_with("-")) {
            return wrong("unknown option \"" + arg + "\"");
        } else {
            return wrong("unexpected argument \"" + arg + "\"");
        }
        // Both spellings of the option meet here, and the other branches have returned, so folder
        // holds a value.
        if (folder->empty()) return wrong("--work-path needs a folder");
        if (command.work_path) return wrong("--work-path is given twice");
        command.work_path = files::from_utf8(*folder);
    }
    return command;
}

int answer_start_command(const StartCommand& command, std::ostream& out, std::ostream& err) {
    switch (command.action) {
        case StartCommand::Action::help:
            out << help_text;
            return 0;
        case StartCommand::Action::version:
            out << "kestrune " << kestrune_version << "\n";
            return 0;
        case StartCommand::Action::wrong:
            err << "kestrune: " << command.message << "\nTry \"kestrune --help\".\n";
            return 2;
        // Nothing is printed and the status is 0, just as after help or version, so the caller has
        // to look at the action to know whether to open the window.
        case StartCommand::Action::start:
            break;
    }
    return 0;
}

}  // namespace kestrune
