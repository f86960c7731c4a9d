// XTest input and drops from another program.
#ifndef _WIN32

#include "x_input.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include "child_process.h"
#include "gui_test_support.h"
#include "platform/files.h"

namespace kestrune::testing {

namespace fs = std::filesystem;

namespace {

// The program's path from PATH; the name itself when it is not found.
std::string program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder) / name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return name;
}

// Waits for the child to end, running the event loop meanwhile; its exit status, or -1 when it
// did not end in time (it is then killed).
int wait_running_events(pid_t pid, std::chrono::seconds deadline) {
    int status = 0;
    const bool ended = pump_until([&] { return waitpid(pid, &status, WNOHANG) == pid; },
                                  std::chrono::duration_cast<std::chrono::milliseconds>(deadline));
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path temp_file(const char* stem) {
    std::random_device random;
    return fs::temp_directory_path() / (std::string(stem) + "-" + std::to_string(random()));
}

bool says(const fs::path& file, const char* word) {
    std::error_code ignored;
    if (!fs::exists(file, ignored)) return false;
    return files::read_file(file).find(word) != std::string::npos;
}

}  // namespace

bool xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> command{program("xdotool")};
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = fixtures::start_process(command, "/dev/null", "/dev/null");
    if (pid < 0) return false;
    const bool ok = wait_running_events(pid, std::chrono::seconds(20)) == 0;
    pump_events(std::chrono::milliseconds(50));
    return ok;
}

wxPoint screen_centre(const wxWindow* window) {
    const wxRect rect = window->GetScreenRect();
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

bool wheel_at(wxPoint at, int button, int clicks) {
    return xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)}) &&
           xdotool({"click", "--repeat", std::to_string(clicks), "--delay", "50",
                    std::to_string(button)});
}

bool drop_from_another_program(const std::vector<std::string>& files, wxPoint to) {
    const wxPoint from(20, 20);  // the source's 80 x 80 window starts here
    const fs::path said = temp_file("kestrune-drag-source");
    std::vector<std::string> command{KESTRUNE_DRAG_SOURCE, std::to_string(from.x),
                                     std::to_string(from.y)};
    command.insert(command.end(), files.begin(), files.end());
    const pid_t pid = fixtures::start_process(command, said, "/dev/null");
    if (pid < 0) return false;
    bool dropped = pump_until([&] { return says(said, "ready"); }, std::chrono::seconds(20));
    pump_events(std::chrono::milliseconds(200));
    auto move = [](wxPoint p) {
        return xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y)});
    };
    // Pressed on the source, moved in a few steps so that both sides follow the drag, released
    // on the target.
    dropped = dropped && move(from + wxPoint(40, 40)) && xdotool({"mousedown", "1"}) &&
              move(from + wxPoint(60, 60)) && move(to - wxPoint(10, 10)) && move(to);
    pump_events(std::chrono::milliseconds(200));
    dropped = xdotool({"mouseup", "1"}) && dropped;
    dropped = pump_until([&] { return says(said, "done"); }, std::chrono::seconds(20)) && dropped;
    dropped = wait_running_events(pid, std::chrono::seconds(20)) == 0 && dropped;
    pump_events(std::chrono::milliseconds(100));
    std::error_code ignored;
    fs::remove(said, ignored);
    return dropped;
}

bool x_input_available() {
    return true;
}

}  // namespace kestrune::testing

#endif  // !_WIN32
