// Starting a program as a child process (POSIX), for the tests and benchmarks that run
// kestrune-cli as a user does.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kestrune::fixtures {

// Starts `args` (the program's path first) with standard output and standard error going to
// the given files (created or emptied; "/dev/null" drops them), in `cwd` (empty: this process's
// own). Gives the child's pid, or -1 when it cannot be started.
pid_t start_process(const std::vector<std::string>& args, const std::filesystem::path& out_file,
                    const std::filesystem::path& err_file, const std::filesystem::path& cwd = {});

}  // namespace kestrune::fixtures
