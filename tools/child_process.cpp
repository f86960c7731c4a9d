// Child processes through posix_spawn.
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>

#include "platform/files.h"

// Starts a program with its standard output and error sent to files and this process's environment
// handed on, and returns its pid for the caller to wait on.
extern char** environ;

namespace kestrune::fixtures {

pid_t start_process(const std::vector<std::string>& args, const std::filesystem::path& out_file,
                    const std::filesystem::path& err_file, const std::filesystem::path& cwd) {
    if (args.empty()) return -1;
    // argv needs writable char pointers, so it points into these copies, which must stay alive and
    // unchanged until the spawn.
    std::vector<std::string> texts = args;
    std::vector<char*> argv;
    for (auto& a : texts) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out_text = files::to_utf8(out_file);
    const std::string err_text = files::to_utf8(err_file);
    const std::string cwd_text = files::to_utf8(cwd);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_text.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_text.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The actions run in the order added, so relative output paths are opened from this process's
    // folder before the child moves to cwd.
    if (!cwd_text.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd_text.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

}  // namespace kestrune::fixtures
