// The command line of the window program, read before the toolkit starts: --help and --version
// are answered without a display.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrune {

struct StartCommand {
    enum class Action { start, help, version, wrong };
    Action action = Action::start;
    std::optional<std::filesystem::path> work_path;  // --work-path DIR
    std::string message;                             // what is wrong, for Action::wrong
};

// Reads the arguments after the program's name.
StartCommand parse_start_command(const std::vector<std::string>& args);

// Answers a command that does not start the window: the help or the version on `out`, or what
// is wrong and where to read more on `err`. Gives the exit status (2 for a wrong command line).
int answer_start_command(const StartCommand& command, std::ostream& out, std::ostream& err);

}  // namespace kestrune
