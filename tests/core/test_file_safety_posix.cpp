// Temporaries that an export of another process is writing hold their lock: a clean-up leaves
// them, and takes them once the lock is gone with its process. (fork has no Windows
// counterpart in these tests.)
#ifndef _WIN32

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/temp_lock.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using kestrune::testing::TempDir;

// Temporaries that an export is writing right now, in another process or in this one, hold
// their lock: a clean-up leaves them, and takes them once the lock is gone with its process.
TEST(FileSafety, TemporariesInFlightSurviveACleanUp) {
    TempDir dir;
    const fs::path elsewhere = dir.path() / ".a.png.0123456789abcdef.kestrune-tmp";
    const fs::path here = dir.path() / ".b.png.0123456789abcdef.kestrune-tmp";
    const fs::path stale = dir.path() / ".c.png.0123456789abcdef.kestrune-tmp";
    dir.touch(files::to_utf8(stale.filename()));

    // Another process takes the lock as write_atomic does, says so, and waits to be killed.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        files::TempLock lock;
        std::error_code error;
        const char said = lock.create(elsewhere, error) == files::TempLock::Outcome::locked;
        if (write(ready[1], &said, 1) == 1) pause();
        _exit(0);
    }
    close(ready[1]);
    char said = 0;
    ASSERT_EQ(read(ready[0], &said, 1), 1);
    close(ready[0]);
    ASSERT_EQ(said, 1);
    files::TempLock lock;
    std::error_code error;
    ASSERT_EQ(lock.create(here, error), files::TempLock::Outcome::locked) << error.message();

    EXPECT_EQ(files::remove_stale_temporaries(dir.path()), 1u);
    EXPECT_TRUE(fs::exists(elsewhere));
    EXPECT_TRUE(fs::exists(here));
    EXPECT_FALSE(fs::exists(stale));

    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    lock.release();
    EXPECT_EQ(files::remove_stale_temporaries(dir.path()), 2u);
    EXPECT_FALSE(fs::exists(elsewhere));
    EXPECT_FALSE(fs::exists(here));
}

}  // namespace

#endif
