// Starting a program as a child process, for the tests and benchmarks that run kestrune-cli as
// a user does: posix_spawn on POSIX systems, CreateProcessW on Windows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace kestrune::fixtures {

// A started child: its process id on POSIX, its process handle on Windows.
class ChildProcess {
  public:
    struct Ended {
        std::optional<int> exit_code;  // none when it did not end on its own
        bool killed = false;           // ended by kill()
    };

    ChildProcess() = default;
    explicit ChildProcess(std::intptr_t native) : native_(native) {}
    // Lets go of the handle; the child goes on.
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return native_ != none; }
    // Waits until it has ended (once).
    Ended wait();
    // Ends it at once, with no chance to clean up (SIGKILL, TerminateProcess).
    void kill();

  private:
    static constexpr std::intptr_t none = -1;
    std::intptr_t native_ = none;
    bool kill_sent_ = false;
};

// Starts `args` (the program's path first, UTF-8) with standard output and standard error going
// to the given files (created or emptied; null_device() drops them), in `cwd` (empty: this
// process's own). A child that is not started() when it cannot be.
ChildProcess start_child(const std::vector<std::string>& args,
                         const std::filesystem::path& out_file,
                         const std::filesystem::path& err_file,
                         const std::filesystem::path& cwd = {});

// The file that drops whatever is written to it: "/dev/null", or "NUL" on Windows.
std::filesystem::path null_device();

#ifndef _WIN32
// The same start for callers that wait with waitpid themselves: the child's pid, or -1.
pid_t start_process(const std::vector<std::string>& args, const std::filesystem::path& out_file,
                    const std::filesystem::path& err_file, const std::filesystem::path& cwd = {});
#endif

}  // namespace kestrune::fixtures
