// The process's own temporary folder on POSIX systems: its mode, and a folder that a killed
// process left. (fork and file modes have no Windows counterpart in these tests.)
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/files.h"
#include "platform/process_temp_dir.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kestrune::files::ProcessTempDir;

constexpr const char* prefix = "kestrune-drag-";

TEST(ProcessTempDir, PrivateToItsUser) {
    kestrune::testing::TempDir parent;
    ProcessTempDir dir(prefix, parent.path());
    struct stat info {};
    ASSERT_EQ(::stat(dir.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(ProcessTempDir, AFolderThatWentMeanwhileIsMadeAgainPrivateAndHeld) {
    kestrune::testing::TempDir parent;
    const fs::path elsewhere = parent.path() / "elsewhere";
    fs::create_directories(elsewhere);
    struct Case {
        const char* what;
        void (*take_away)(const fs::path& made, const fs::path& elsewhere);
    } const cases[] = {
        {"folder removed", [](const fs::path& made, const fs::path&) { fs::remove_all(made); }},
        {"owner file removed",
         [](const fs::path& made, const fs::path&) { fs::remove(made / ".owner"); }},
        {"folder replaced by a link",
         [](const fs::path& made, const fs::path& target) {
             fs::remove_all(made);
             fs::create_directory_symlink(target, made);
         }},
    };
    for (const Case& c : cases) {
        fs::path first, again;
        {
            ProcessTempDir dir(prefix, parent.path());
            first = dir.path();
            c.take_away(first, elsewhere);
            again = dir.path();
            EXPECT_NE(again, first) << c.what;
            EXPECT_EQ(dir.path(), again) << c.what;  // kept while it stays
            EXPECT_EQ(dir.made_path(), again) << c.what;
            struct stat info {};
            ASSERT_EQ(::lstat(again.c_str(), &info), 0) << c.what;
            EXPECT_TRUE(S_ISDIR(info.st_mode)) << c.what;
            EXPECT_EQ(info.st_mode & 0777, 0700u) << c.what;
            // Held as the first one was: a start meanwhile leaves it alone.
            std::ofstream(again / "a.png") << "x";
            EXPECT_EQ(ProcessTempDir::remove_abandoned(parent.path(), prefix), 0u) << c.what;
            EXPECT_TRUE(fs::exists(again / "a.png")) << c.what;
        }
        EXPECT_FALSE(fs::exists(again)) << c.what;
        // What took the old name is not ours to remove, nor is what a link points to.
        std::error_code ignored;
        fs::remove_all(first, ignored);
        EXPECT_TRUE(fs::is_directory(elsewhere)) << c.what;
    }
}

TEST(ProcessTempDir, AKilledProcessLeavesAFolderThatTheNextStartRemoves) {
    kestrune::testing::TempDir parent;
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Made and held, then the process ends without any clean-up, as a crash does.
        auto* dir = new ProcessTempDir(prefix, parent.path());
        const std::string made = dir->path().string() + "\n";
        if (::write(pipe_ends[1], made.data(), made.size()) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    char buffer[4096] = {};
    const ssize_t read = ::read(pipe_ends[0], buffer, sizeof buffer - 1);
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_GT(read, 1);
    const fs::path left(std::string(buffer, static_cast<std::size_t>(read) - 1));
    ASSERT_TRUE(fs::exists(left / ".owner"));

    EXPECT_EQ(ProcessTempDir::remove_abandoned(parent.path(), prefix), 1u);
    EXPECT_FALSE(fs::exists(left));
}

}  // namespace

#endif
