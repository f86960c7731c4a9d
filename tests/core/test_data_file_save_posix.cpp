// Saving the data files from another process, and through a symbolic link. (fork has no
// Windows counterpart in these tests, and links there need rights that users rarely have.)
#ifndef _WIN32

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "data_file_fixture.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "structs_classes/data_file_save.h"
#include "temp_dir.h"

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

// Runs `body` in a child process and gives its exit status; a failure in it is status 1.
template <class Body>
int in_child(Body&& body) {
    const pid_t child = fork();
    if (child == 0) {
        try {
            _exit(body());
        } catch (...) {
            _exit(1);
        }
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A lock needs only a read: a lock file that another user left, which this one may not write,
// still locks. (Run as root, the child takes the lock as nobody, since root may write anything.)
TEST(FileLock, ALockFileThatCannotBeWrittenStillLocks) {
    testing::TempDir dir;
    const fs::path lock_file = dir.path() / ".names.json.lock";
    std::ofstream(lock_file).put('\n');
    ASSERT_EQ(chmod(lock_file.c_str(), 0444), 0);
    const int status = in_child([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 3;
        if (open(lock_file.c_str(), O_RDWR) >= 0) return 4;  // the case is not made
        const files::FileLock lock(lock_file, files::FileLock::Wait::not_at_all);
        return 0;
    });
    EXPECT_EQ(status, 0);
}

// A link or a folder where the lock file should be is refused, saying which; a link is never
// followed.
TEST(FileLock, ALinkOrAFolderAsTheLockFileIsRefusedSayingSo) {
    testing::TempDir dir;
    const fs::path target = dir.path() / "elsewhere.txt";
    std::ofstream(target) << "kept";
    struct Case {
        const char* what;
        void (*make)(const fs::path& at, const fs::path& target);
        const char* said;
    };
    const Case cases[] = {
        {"link", [](const fs::path& at, const fs::path& t) { fs::create_symlink(t, at); },
         "是一个符号链接"},
        {"dangling link",
         [](const fs::path& at, const fs::path& t) { fs::create_symlink(t.string() + "x", at); },
         "是一个符号链接"},
        {"folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); },
         "是一个文件夹"},
        {"fifo",
         [](const fs::path& at, const fs::path&) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); },
         "不是普通文件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path lock_file = dir.path() / (std::string(".") + c.what + ".lock");
        c.make(lock_file, target);
        try {
            const files::FileLock lock(lock_file);
            ADD_FAILURE() << "locked";
        } catch (const IoError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.said), std::string::npos) << message;
            EXPECT_NE(message.find(files::to_utf8(lock_file)), std::string::npos) << message;
        }
    }
    EXPECT_EQ(files::read_file(target), "kept");
    EXPECT_FALSE(fs::exists(dir.path() / "elsewhere.txtx"));
}

// While another process holds the lock, a save that must not wait is LockBusy at once and
// writes nothing; once it lets go, the same save goes through.
TEST(DataFileSave, ALockHeldByAnotherProcessIsBusyForASaveThatMustNotWait) {
    DataFolder folder;
    const NamesTable start = load_names(folder.names());
    NamesTable mine = start;
    mine.set("c", "丙");
    int held[2], release[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const files::FileLock lock(data_file_lock(folder.names()));
        char byte = 0;
        if (write(held[1], "h", 1) != 1 || read(release[0], &byte, 1) != 1) _exit(2);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(held[0], &byte, 1), 1);
    const std::string before = files::read_file(folder.names());
    EXPECT_THROW(save_names(folder.names(), start, mine, NamesForm::indented, LockWait::not_at_all),
                 files::LockBusy);
    EXPECT_EQ(files::read_file(folder.names()), before);
    ASSERT_EQ(write(release[1], "r", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_EQ(save_names(folder.names(), start, mine, NamesForm::indented, LockWait::not_at_all),
              mine);
    for (int fd : {held[0], held[1], release[0], release[1]}) close(fd);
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
