// Shared pieces of the GUI tests.
#include "gui_test_support.h"

#include <fstream>
#include <random>
#include <thread>

#include <wx/app.h>

#include "../core/temp_dir.h"

namespace kestrune::testing {

namespace fs = std::filesystem;

// The clock is read after the round, so even a zero duration handles events once. Idle work
// repeats until no handler asks for more, and the short sleep leaves time to other threads.
void pump_events(std::chrono::milliseconds duration) {
    const auto until = std::chrono::steady_clock::now() + duration;
    do {
        wxYield();
        while (wxTheApp->ProcessIdle()) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < until);
}

// The condition is asked before the clock, so one that already holds returns without pumping, and
// one met in the last round still counts after the deadline.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        pump_events(std::chrono::milliseconds(5));
    }
    return true;
}

fs::path source_dir() {
    return KESTRUNE_SOURCE_DIR;
}

TempWorkPath::TempWorkPath() {
    std::random_device random;
    // The random number keeps tests that run at once out of each other's folders.
    path_ = fs::temp_directory_path() / ("kestrune-gui-" + std::to_string(random()));
    fs::create_directories(assets());
    for (const char* name : {"names.json", "setting.json", "sf_icon.ico", "img.png"})
        fs::copy_file(source_dir() / "core" / "assets" / name, assets() / name);
}

TempWorkPath::~TempWorkPath() {
    remove_tree(path_);
}

void TempWorkPath::write_asset(const std::string& name, const std::string& content) const {
    std::ofstream out(assets() / name, std::ios::binary | std::ios::trunc);
    out << content;
}

}  // namespace kestrune::testing
