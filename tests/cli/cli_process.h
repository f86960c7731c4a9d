// Runs kestrune-cli as a user does, in a working directory of the test's choice, and gives its
// exit status and what it wrote to standard output and standard error.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/files.h"
#include "platform/os.h"
#include "platform/ui_language.h"

namespace kestrune::testing {

// The tests read the program's Chinese texts: every kestrune-cli they start speaks Chinese,
// whatever the language of whoever runs them (LANGUAGE is the first thing it reads).
inline const bool chinese_children =
    (ui_language::set_process_language(ui_language::Language::chinese), true);

struct CliOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Standard output and error go to files in `dir` while it runs; `cwd` empty keeps the test's own.
// A non-zero `address_space` runs it under that limit of bytes (prlimit --as), so that an
// allocation beyond it fails in the child and never in the test (POSIX only: elsewhere the
// child runs without it, see address_space_limits).
// Whether run_cli can hold the child to an address-space limit: Windows has no prlimit.
inline constexpr bool address_space_limits = !os::windows;

inline CliOutcome run_cli(const std::vector<std::string>& args, const std::filesystem::path& dir,
                          const std::filesystem::path& cwd = {}, std::uint64_t address_space = 0) {
    std::vector<std::string> argv;
    if (address_space != 0 && address_space_limits)
        argv = {"/usr/bin/prlimit", "--as=" + std::to_string(address_space), "--"};
    argv.push_back(KESTRUNE_CLI);
    argv.insert(argv.end(), args.begin(), args.end());
    const std::filesystem::path out_path = dir / ".stdout";
    const std::filesystem::path err_path = dir / ".stderr";
    CliOutcome outcome;
    fixtures::ChildProcess child = fixtures::start_child(argv, out_path, err_path, cwd);
    if (!child.started()) {
        ADD_FAILURE() << "cannot start " << KESTRUNE_CLI;
        return outcome;
    }
    outcome.status = child.wait().exit_code.value_or(-1);
    outcome.out = files::read_file(out_path);
    outcome.err = files::read_file(err_path);
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return outcome;
}

}  // namespace kestrune::testing
