// Saving the data files from another process, and through a symbolic link. (fork has no
// Windows counterpart in these tests, and links there need rights that users rarely have.)
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "data_file_fixture.h"
#include "platform/file_lock.h"
#include "structs_classes/data_file_save.h"

namespace kestrune {
namespace {

using json::Json;
using testing::DataFolder;
namespace fs = std::filesystem;

// Window B saves in a child process while this one is in the middle of a save of its own,
// holding the lock: B waits for it, then keeps what this save wrote.
TEST(DataFileSave, ASaveOfAnotherProcessWaitsAndKeepsThisOne) {
    DataFolder folder;
    const Json start = folder.settings_on_disk();
    EXPECT_EQ(data_file_lock(folder.settings()), folder.assets() / ".setting.json.lock");

    // The lock is taken after the fork: a child would share an inherited one.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t window_b = fork();
    ASSERT_GE(window_b, 0);
    if (window_b == 0) {
        close(go[1]);
        char byte = 0;
        if (read(go[0], &byte, 1) != 1) _exit(2);
        Json mine = start;
        mine["make_new_dir"] = true;
        try {
            save_settings(folder.settings(), start, mine);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    close(go[0]);
    std::optional<files::FileLock> lock(std::in_place, data_file_lock(folder.settings()));
    ASSERT_EQ(write(go[1], "g", 1), 1);
    close(go[1]);
    Json mine = start;
    mine["use_cn"] = true;
    json::write_indented(folder.settings(), mine);
    lock.reset();
    int status = 0;
    ASSERT_EQ(waitpid(window_b, &status, 0), window_b);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const Json now = folder.settings_on_disk();
    EXPECT_EQ(now.at("use_cn"), true);
    EXPECT_EQ(now.at("make_new_dir"), true);
}

// A data file that is a link is written through it: the link stays, its target gets the new
// text in its own folder and keeps its permission bits; the lock file lies beside the target.
TEST(DataFileSave, ASaveWritesThroughALink) {
    DataFolder folder;
    const fs::path elsewhere = folder.work() / "kept" / "my-names.json";
    fs::create_directories(elsewhere.parent_path());
    fs::rename(folder.names(), elsewhere);
    fs::create_symlink("../../kept/my-names.json", folder.names());
    ASSERT_EQ(chmod(elsewhere.c_str(), 0600), 0);

    const NamesTable start = load_names(folder.names());
    NamesTable mine = start;
    mine.set("c", "丙");
    save_names(folder.names(), start, mine, NamesForm::indented);

    EXPECT_TRUE(fs::is_symlink(folder.names()));
    EXPECT_EQ(load_names(elsewhere), mine);
    struct stat info {};
    ASSERT_EQ(stat(elsewhere.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_TRUE(fs::exists(elsewhere.parent_path() / ".my-names.json.lock"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.assets()), fs::directory_iterator()), 2)
        << "only setting.json and the link";
}

// A save through the link cut short leaves its temporary beside the target: the start removes
// it as it removes those of the data folder, and nothing else of that folder.
TEST(DataFileSave, TheStartRemovesStaleTemporariesBesideALinkedTarget) {
    DataFolder folder;
    const fs::path elsewhere = folder.work() / "kept" / "my-names.json";
    fs::create_directories(elsewhere.parent_path());
    fs::rename(folder.names(), elsewhere);
    fs::create_symlink("../../kept/my-names.json", folder.names());
    const fs::path stale = elsewhere.parent_path() / ".my-names.json.0123456789abcdef.kestrune-tmp";
    const fs::path others = elsewhere.parent_path() / ".x.png.0123456789abcdef.kestrune-tmp";
    for (const fs::path& file : {stale, others}) std::ofstream(file, std::ios::binary) << "{";

    EXPECT_EQ(load_start_data(folder.work()).names.size(), 2u);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(others));
}

}  // namespace
}  // namespace kestrune

#endif
