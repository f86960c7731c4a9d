// Disk access by path: the extended-length form of Windows paths; the paths Windows users meet
// (nested past 260 characters, named like devices, ending in a dot or a space) made, written,
// listed, read and imported; the system's failures in the user's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "base/errors.h"
#include "odd_paths.h"
#include "platform/disk.h"
#include "platform/files.h"
#include "platform/os.h"
#include "platform/os_error.h"
#include "static_classes/drop_import.h"
#include "structs_classes/data_files.h"
#include "temp_dir.h"

namespace kestrune {
namespace {

namespace fs = std::filesystem;
using testing::nested_past;

TEST(Disk, ExtendedLengthFormOfWindowsPaths) {
    struct Case {
        std::wstring path, extended;
    };
    // Windows takes a path with the extended prefix literally, so slashes, doubled separators, `.`
    // and `..` have to be resolved before it is added. `..` stops at the drive root or at the
    // share. Trailing dots, trailing spaces and device names such as CON must survive, since
    // reaching such files is what the prefix is for.
    const std::vector<Case> cases = {
        {L"C:\\a\\b.png", L"\\\\?\\C:\\a\\b.png"},
        {L"c:/a/./b/../c", L"\\\\?\\c:\\a\\c"},
        {L"C:\\a\\\\b\\", L"\\\\?\\C:\\a\\b"},
        {L"C:\\", L"\\\\?\\C:\\"},
        {L"C:\\..\\..", L"\\\\?\\C:\\"},
        {L"C:\\in\\sub.\\sub2 \\CON.png", L"\\\\?\\C:\\in\\sub.\\sub2 \\CON.png"},
        {L"\\\\server\\share\\x\\..\\y", L"\\\\?\\UNC\\server\\share\\y"},
        {L"//server/share/导出", L"\\\\?\\UNC\\server\\share\\导出"},
        {L"\\\\server\\share", L"\\\\?\\UNC\\server\\share"},
        {L"\\\\server\\share\\..", L"\\\\?\\UNC\\server\\share"},
        // Already extended, a device, or not absolute: as they are.
        {L"\\\\?\\C:\\a\\..\\b", L"\\\\?\\C:\\a\\..\\b"},
        {L"\\\\.\\pipe\\x", L"\\\\.\\pipe\\x"},
        {L"a\\b", L"a\\b"},
        {L"C:a", L"C:a"},
        {L"\\\\server", L"\\\\server"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(files::extended_length(cases[i].path), cases[i].extended);
    }
    // The way back has two forms: a drive path just loses the prefix, while a share gets its two
    // leading backslashes again. A path without the prefix comes back unchanged.
    EXPECT_EQ(files::without_extended_prefix(L"\\\\?\\C:\\a"), L"C:\\a");
    EXPECT_EQ(files::without_extended_prefix(L"\\\\?\\UNC\\s\\x\\y"), L"\\\\s\\x\\y");
    EXPECT_EQ(files::without_extended_prefix(L"C:\\a"), L"C:\\a");
}

TEST(Disk, OsPathIsAbsoluteAndShownPlain) {
    const fs::path relative = files::from_utf8("导出/sub./x.png");
    // Elsewhere no such form exists, and the path stays as given, even when it is relative.
    if (!os::windows) {
        EXPECT_EQ(files::os_path(relative), relative);
        return;
    }
    const std::wstring here = fs::current_path().wstring();
    EXPECT_EQ(files::os_path(relative).wstring(),
              files::extended_length(here + L"\\" + relative.wstring()));
    // Removing the prefix must not tidy the rest: the dot that ends `sub.` is still there.
    EXPECT_EQ(files::plain_path(files::os_path(relative)).wstring(), here + L"\\导出\\sub.\\x.png");
}

// Made, written, listed and read through the platform layer, then imported as a drop on the
// window imports it: each texture with its mesh makes one ready item.
TEST(Disk, LongAndOddPathsAreWrittenListedReadAndImported) {
    const testing::TempDir temp;
    const fs::path in = temp.path() / "in";
    struct Case {
        fs::path folder;
        std::string key;
    };
    // The key is the name shared by a texture and its mesh. CON and aux are device names on
    // Windows even with an extension, and both pairs lie in the top folder itself.
    const std::vector<Case> cases = {
        {nested_past(in, 270), "abc"}, {in, "CON"},           {in, "aux"},
        {in / "sub.", "def"},          {in / "sub2 ", "ghi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The top folder already exists when its own two cases come round, so making a folder that
        // is there has to succeed.
        files::make_folders(c.folder);
        EXPECT_TRUE(files::is_folder(c.folder));
        // Each file holds its own name, so reading back from a wrong file would show. The content
        // is no real picture or mesh, and the import below must still pair the files.
        for (const std::string& name : {c.key + ".png", c.key + "-mesh.obj"}) {
            files::write_atomic(c.folder / name, std::string_view(name));
            EXPECT_EQ(files::read_file(c.folder / name), name);
        }
        std::error_code error;
        std::vector<std::string> listed;
        for (const auto& entry : files::list_folder(c.folder, error)) {
            // Entries carry the folder as it was passed in, not the extended form used to reach
            // it.
            EXPECT_EQ(entry.path.parent_path(), c.folder);
            // The top folder also holds subfolders and the files of other cases, so only files are
            // collected and the two names are searched for instead of comparing whole lists.
            if (entry.kind == files::Kind::file)
                listed.push_back(files::to_utf8(entry.path.filename()));
        }
        EXPECT_FALSE(error) << error.message();
        for (const std::string& name : {c.key + ".png", c.key + "-mesh.obj"})
            EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
    }

    PerWorkList work;
    // Only the top folder is dropped, so the import has to walk down through the long and odd
    // folders by itself.
    const DropImport imported =
        import_dropped({files::to_utf8(in)}, work, default_settings(), NamesTable());
    EXPECT_TRUE(imported.unreadable.empty());
    const PerWorkList able = work.build_able();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // This check ends the test on failure, because the next line dereferences the item found.
        ASSERT_TRUE(able.contains(c.key));
        EXPECT_EQ(able.get(c.key)->tex_path(), files::to_utf8(c.folder / (c.key + ".png")));
    }
    // Five cases must give exactly five items: nothing extra was picked up and no two pairs were
    // merged.
    EXPECT_EQ(able.size(), cases.size());
}

TEST(Disk, FailuresInTheUsersWords) {
    struct Case {
        std::error_code error;
        const char* reason;
    };
    // Generic codes hold errno values on every system, so these cases are checked everywhere. The
    // system category differs by platform and is handled in the branch below.
    const auto generic = [](int value) { return std::error_code(value, std::generic_category()); };
    std::vector<Case> cases = {
        {generic(ENOENT), "找不到该文件或路径"},
        {generic(EACCES), "拒绝访问"},
        {generic(EROFS), "磁盘是只读的"},
        {generic(ENOSPC), "磁盘空间不足"},
        {generic(ENAMETOOLONG), "路径或文件名太长"},
        {generic(EBUSY), "文件正被另一个程序使用"},
    };
    // What the system itself reports: Win32 error codes on Windows, errno values elsewhere.
    const auto system = [](int value) { return std::error_code(value, std::system_category()); };
    if (os::windows) {
        const std::vector<Case> win32 = {
            {system(2), "找不到指定的文件"},         // ERROR_FILE_NOT_FOUND
            {system(3), "找不到指定的路径"},         // ERROR_PATH_NOT_FOUND
            {system(15), "找不到指定的驱动器"},      // ERROR_INVALID_DRIVE
            {system(5), "拒绝访问"},                 // ERROR_ACCESS_DENIED
            {system(19), "磁盘有写保护，是只读的"},  // ERROR_WRITE_PROTECT
            {system(112), "磁盘空间不足"},           // ERROR_DISK_FULL
            {system(206), "路径或文件名太长"},       // ERROR_FILENAME_EXCED_RANGE
            {system(32), "文件正被另一个程序使用"},  // ERROR_SHARING_VIOLATION
            {system(33), "文件正被另一个程序使用"},  // ERROR_LOCK_VIOLATION
        };
        // The platform's own cases join the common ones, and a single loop checks them all.
        cases.insert(cases.end(), win32.begin(), win32.end());
    } else {
        const std::vector<Case> posix = {
            {system(EACCES), "拒绝访问"},
            {system(EROFS), "磁盘是只读的"},
            {system(ENOSPC), "磁盘空间不足"},
            {system(ENAMETOOLONG), "路径或文件名太长"},
        };
        cases.insert(cases.end(), posix.begin(), posix.end());
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.message());
        EXPECT_EQ(files::reason(c.error), c.reason);
    }
    // Others keep the system's own words.
    EXPECT_EQ(files::reason(generic(EXDEV)), generic(EXDEV).message());

    const fs::path folder = files::from_utf8(os::windows ? "Q:\\导出" : "/q/导出");
    // A failure line is built from the action, the path and the reason. This form takes an error
    // code and words it as above: code 3 on Windows, ENOSPC elsewhere.
    EXPECT_EQ(files::failure(files::Action::create_folder, folder,
                             os::windows ? system(3) : generic(ENOSPC)),
              os::windows ? "无法创建文件夹：Q:\\导出（找不到指定的路径）"
                          : "无法创建文件夹：/q/导出（磁盘空间不足）");
    // The other form takes the reason as text. The path goes in as used for the system call, yet
    // the message must show the plain one, without the prefix.
    EXPECT_EQ(files::failure(files::Action::write, files::os_path(folder), "拒绝访问"),
              "无法写入文件：" + files::to_utf8(folder) + "（拒绝访问）");
}

// A folder that cannot be made because a file stands where a parent should be.
TEST(Disk, MakeFoldersNamesTheFolderAndTheReason) {
    const testing::TempDir temp;
    files::write_atomic(temp.path() / "file", std::string_view("x"));
    const fs::path folder = temp.path() / "file" / files::from_utf8("导出");
    // The exception is caught by hand because its text is compared too. Returning without one is
    // reported as a failure, and another exception type escapes and fails the test.
    try {
        files::make_folders(folder);
        ADD_FAILURE() << "no IoError";
    } catch (const IoError& e) {
        // The message names the whole folder asked for, not the parent that blocks it. Systems
        // report this case differently, so the reason depends on the platform.
        EXPECT_EQ(std::string(e.what()),
                  "无法创建文件夹：" + files::to_utf8(folder) + "（" +
                      (os::windows ? "找不到指定的路径" : "路径中有一处不是文件夹") + "）");
    }
}

}  // namespace
}  // namespace kestrune
