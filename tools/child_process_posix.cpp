// Child processes through posix_spawn.
#ifndef _WIN32

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "child_process.h"
#include "platform/files.h"

// Starts children with posix_spawn and follows each by its pid, which ChildProcess keeps until
// wait() has collected the exit status. start_child() turns a failed start into an object that is
// not started. kill() only sends the signal, so a wait() must still follow to collect the child.
extern char** environ;

namespace kestrune::fixtures {

pid_t start_process(const std::vector<std::string>& args, const std::filesystem::path& out_file,
                    const std::filesystem::path& err_file, const std::filesystem::path& cwd) {
    if (args.empty()) return -1;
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
    if (!cwd_text.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd_text.c_str());
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, and does not search PATH, so
    // argv[0] must be a path to the program.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

ChildProcess start_child(const std::vector<std::string>& args,
                         const std::filesystem::path& out_file,
                         const std::filesystem::path& err_file, const std::filesystem::path& cwd) {
    const pid_t pid = start_process(args, out_file, err_file, cwd);
    return pid < 0 ? ChildProcess() : ChildProcess(pid);
}

std::filesystem::path null_device() {
    return "/dev/null";
}

// Nothing to close, as a pid is only a number; a child that is not waited for can stay a zombie
// after it ends.
ChildProcess::~ChildProcess() = default;

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : native_(other.native_), kill_sent_(other.kill_sent_) {
    // Leaves the source not started, so its wait() and kill() do nothing.
    other.native_ = none;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    native_ = other.native_;
    kill_sent_ = other.kill_sent_;
    other.native_ = none;
    return *this;
}

ChildProcess::Ended ChildProcess::wait() {
    Ended ended;
    if (!started()) return ended;
    int status = 0;
    pid_t result = 0;
    do {
        result = waitpid(static_cast<pid_t>(native_), &status, 0);
    } while (result < 0 && errno == EINTR);
    // Once collected, the pid may be given to another process, so a later kill() must not use it.
    native_ = none;
    if (result < 0) return ended;
    // A child ended by a signal gets no exit code; of the signals, SIGKILL alone counts as killed.
    if (WIFEXITED(status)) ended.exit_code = WEXITSTATUS(status);
    ended.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return ended;
}

void ChildProcess::kill() {
    if (!started()) return;
    ::kill(static_cast<pid_t>(native_), SIGKILL);
    kill_sent_ = true;
}

}  // namespace kestrune::fixtures

#endif
