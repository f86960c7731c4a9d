// Showing a folder in the file browser: the launcher gets the folder as its one argument, and
// what it answers, or its absence, comes back as the outcome. (xdg-open; Windows asks the shell,
// which answers at once and opens a window, so it has no test here.)
#ifndef _WIN32

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/open_folder.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using kestrune::testing::TempDir;

// Runs the test's launchers in place of the desktop's: PATH holds only the given folder.
class LauncherPath {
  public:
    explicit LauncherPath(const fs::path& folder) {
        if (const char* path = std::getenv("PATH")) saved_ = path;
        setenv("PATH", folder.c_str(), 1);
    }
    ~LauncherPath() { setenv("PATH", saved_.c_str(), 1); }

  private:
    std::string saved_;
};

std::string wait_for(FolderOpening& opening) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        if (auto outcome = opening.outcome()) return *outcome;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the launcher did not answer";
    return "?";
}

TEST(FolderOpening, TheLauncherGetsTheFolderAndItsAnswerComesBack) {
    TempDir dir;
    const fs::path bin = dir.path() / "bin";
    const fs::path record = dir.path() / "argv.txt";
    struct Case {
        const char* what;
        std::string script;  // the launcher's body, or none for no launcher at all
        std::string outcome;
    };
    const Case cases[] = {
        {"shown", "printf '%s|%s' \"$#\" \"$1\" > '" + record.string() + "'\nexit 0\n", ""},
        {"the launcher fails", "exit 4\n", "xdg-open以状态4结束"},
        {"no launcher", "", "未安装xdg-open（软件包xdg-utils）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(bin);
        fs::create_directories(bin);
        if (!c.script.empty()) {
            dir.touch("bin/xdg-open", "#!/bin/sh\n" + c.script);
            fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        }
        LauncherPath path(bin);
        // A folder whose name reads like an option and holds a space stays one argument, made
        // absolute.
        const fs::path before = fs::current_path();
        fs::current_path(dir.path());
        FolderOpening opening("-x out");
        fs::current_path(before);
        EXPECT_EQ(wait_for(opening), c.outcome);
    }
    EXPECT_EQ(files::read_file(record), "1|" + (dir.path() / "-x out").string());
}

}  // namespace

#endif
