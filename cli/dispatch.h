// Command-line parsing and dispatch of kestrune-cli, apart from main so the exit statuses and
// messages have one place.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kestrune::cli {

// Exit statuses: 0 done, 1 the command failed, 2 the command line was wrong.
inline constexpr int exit_ok = 0;
inline constexpr int exit_failed = 1;
inline constexpr int exit_usage = 2;

// `args` are the arguments after the program name, as given (UTF-8 on this platform).
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kestrune::cli
