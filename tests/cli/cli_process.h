// Runs kestrune-cli as a user does, in a working directory of the test's choice, and gives its
// exit status and what it wrote to standard output and standard error.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"

extern char** environ;

namespace kestrune::testing {

struct CliOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Standard output and error go to files in `dir` while it runs; `cwd` empty keeps the test's own.
inline CliOutcome run_cli(const std::vector<std::string>& args, const std::filesystem::path& dir,
                          const std::filesystem::path& cwd = {}) {
    std::vector<std::string> argv_text{KESTRUNE_CLI};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string out_path = files::to_utf8(dir / ".stdout");
    const std::string err_path = files::to_utf8(dir / ".stderr");
    const std::string cwd_text = files::to_utf8(cwd);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (!cwd_text.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd_text.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    CliOutcome outcome;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return outcome;
    }
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    if (WIFEXITED(wait_status)) outcome.status = WEXITSTATUS(wait_status);
    outcome.out = files::read_file(out_path);
    outcome.err = files::read_file(err_path);
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return outcome;
}

}  // namespace kestrune::testing
