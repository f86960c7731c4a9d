// Atomic writes, whole-file reads, safe path components and stem/extension splitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/errors.h"
#include "held_file.h"
#include "platform/files.h"
#include "platform/os.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;

// GoogleTest builds a new fixture for each test, so a test starts with a TempDir of its own, and
// what listing() shows is what that test itself put there.
class FilesTest : public ::testing::Test {
  protected:
    // The names directly in dir_, as UTF-8. They are sorted because directory_iterator gives no
    // fixed order. Nothing is filtered out, so comparing the result with an exact list also
    // catches a temporary left beside the target.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) {
            names.push_back(files::to_utf8(e.path().filename()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay declared before dir_: members are initialised in declaration order, and dir_ reads
    // temp_.path().
    kestrune::testing::TempDir temp_;
    fs::path dir_ = temp_.path();
};

TEST_F(FilesTest, WriteAtomicReplacesTheWholeTarget) {
    const fs::path target = dir_ / "names.json";
    files::write_atomic(target, std::string_view("a much longer first content"));
    // The second content is shorter on purpose. Writing over the old bytes without cutting the
    // file would leave "shorth longer first content".
    files::write_atomic(target, std::string_view("short"));
    EXPECT_EQ(files::read_file(target), "short");
    EXPECT_EQ(listing(), std::vector<std::string>{"names.json"});
}

TEST_F(FilesTest, BytesRoundTripUnchanged) {
    // A zero byte would end a C string, and text mode on Windows alters a CR LF pair and treats
    // 0x1a as the end of the file. Both the write and the read therefore have to be binary.
    const std::vector<std::uint8_t> bytes{0x89, 'P', 0, '\r', '\n', 0x1a, '\n', 0xff};
    files::write_atomic(dir_ / "b.png", bytes);
    EXPECT_EQ(files::read_file(dir_ / "b.png"), std::string(bytes.begin(), bytes.end()));
}

// Three targets that cannot be written, each for a different reason. A failed write must name its
// target and leave the folder as it was.
TEST_F(FilesTest, WriteAtomicFailsCleanly) {
    fs::create_directory(dir_ / "occupied");
    { std::ofstream(dir_ / "plain") << "keep"; }
    struct Case {
        const char* what;
        fs::path target;
    };
    const Case cases[] = {
        {"target is a directory", dir_ / "occupied"},
        {"parent is a regular file", dir_ / "plain" / "x.json"},
        {"parent is missing", dir_ / "missing" / "x.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so a leftover is blamed on the case that made it.
        const auto before = listing();
        try {
            files::write_atomic(c.target, std::string_view("data"));
            // ADD_FAILURE records the failure without leaving the test, so the checks on the
            // folder below still run for this case.
            ADD_FAILURE() << "no IoError";
        } catch (const IoError& e) {
            // The message must hold the path the caller asked for; the name of a temporary would
            // not satisfy this.
            EXPECT_NE(std::string(e.what()).find(files::to_utf8(c.target)), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(listing(), before);
        // listing() does not look into subfolders, so a temporary dropped inside the directory
        // that serves as target needs this check of its own.
        EXPECT_TRUE(fs::is_empty(dir_ / "occupied"));
        EXPECT_EQ(files::read_file(dir_ / "plain"), "keep");
    }
}

// Writers racing on one target must each put down a whole file: the survivor is one of the
// contents, never a mix, and no temporary is left behind.
TEST_F(FilesTest, ConcurrentWritersNeverMix) {
    const fs::path target = dir_ / "shared.json";
    std::vector<std::string> contents;
    // Four contents of equal length, each a single letter repeated 100000 times. Any mix of two
    // writers then holds two letters and equals none of them.
    for (char c = 'a'; c < 'e'; ++c) contents.emplace_back(100000, c);
    // One slot for each thread, sized before the threads start. The vector does not grow while
    // they run and no two threads share an element, so no lock is needed.
    std::vector<std::string> errors(contents.size());
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < contents.size(); ++k) {
        // k is copied because the loop changes it while the thread runs. What is taken by
        // reference outlives the threads, which are joined below.
        threads.emplace_back([&, k] {
            try {
                // An exception that left the thread function would end the whole program, so it is
                // kept as text and checked after the join. In all 4 x 20 = 80 writes compete for
                // the target.
                for (int i = 0; i < 20; ++i) files::write_atomic(target, contents[k]);
            } catch (const std::exception& e) {
                errors[k] = e.what();
            }
        });
    }
    for (auto& t : threads) t.join();
    for (const auto& e : errors) EXPECT_EQ(e, "");
    const std::string result = files::read_file(target);
    // Which writer comes last is left open; the file only has to equal one of the contents in
    // full.
    EXPECT_NE(std::find(contents.begin(), contents.end(), result), contents.end());
    EXPECT_EQ(listing(), std::vector<std::string>{"shared.json"});
}

// A painting that another program holds open (a viewer showing it) cannot be replaced on
// Windows until it is let go: the write tries again for a while, then fails, saying so, and
// keeps the old file and no temporary. A program that lets go meanwhile is waited for. Other
// systems replace open files at once.
TEST_F(FilesTest, ReplacingAFileThatAnotherProgramHoldsOpen) {
    const fs::path target = dir_ / files::from_utf8("甲.png");
    files::write_atomic(target, std::string_view("old"));
    {
        fixtures::HeldFile viewer(target);
        // Stops the test here if the file is not held, since the checks below would then prove
        // nothing.
        ASSERT_TRUE(viewer.held());
        if (os::windows) {
            try {
                files::write_atomic(target, std::string_view("new"));
                ADD_FAILURE() << "no IoError";
            } catch (const IoError& e) {
                const std::string message = e.what();
                // rfind with position 0 looks only at the start, so this is a "starts with" test.
                // The text after the opening bracket is not compared whole, only searched for the
                // hint below.
                EXPECT_EQ(message.rfind("无法写入文件：" + files::to_utf8(target) + "（", 0), 0u)
                    << message;
                EXPECT_NE(message.find("可能有别的程序打开了它"), std::string::npos) << message;
            }
            EXPECT_EQ(files::read_file(target), "old");
            EXPECT_EQ(listing(), std::vector<std::string>{"甲.png"});
        } else {
            files::write_atomic(target, std::string_view("new"));
            EXPECT_EQ(files::read_file(target), "new");
        }
    }
    // By now the file holds "old" on Windows and "new" elsewhere, so "newer" at the end can only
    // come from the last write.
    fixtures::HeldFile viewer(target);
    ASSERT_TRUE(viewer.held());
    // Lets go from a second thread while the write below is under way. On Windows the write has to
    // keep trying until then; elsewhere it need not wait.
    std::thread closes_soon([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        viewer.let_go();
    });
    files::write_atomic(target, std::string_view("newer"));
    closes_soon.join();
    EXPECT_EQ(files::read_file(target), "newer");
    EXPECT_EQ(listing(), std::vector<std::string>{"甲.png"});
}

TEST_F(FilesTest, ChineseFoldersAllTheWay) {
    const fs::path folder = dir_ / files::from_utf8("导出") / files::from_utf8("皮肤 二");
    // Both levels have to exist first: write_atomic fails on a missing parent, as
    // WriteAtomicFailsCleanly shows.
    fs::create_directories(folder);
    const fs::path target = folder / files::from_utf8("奥蕾莉亚.png");
    files::write_atomic(target, std::string_view("x"));
    files::copy_atomic(target, folder / files::from_utf8("副本.png"));
    EXPECT_EQ(files::read_file(folder / files::from_utf8("副本.png")), "x");
    // Paths compare component by component, so the slashes in the expected text also match where
    // the system prefers backslashes.
    EXPECT_EQ(fs::relative(target, dir_), files::from_utf8("导出/皮肤 二/奥蕾莉亚.png"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(files::to_utf8(entry.path().filename()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"副本.png", "奥蕾莉亚.png"}));
}

// The path and the reason in the user's words.
TEST_F(FilesTest, ReadFileFailsWithPath) {
    // Opening a folder as a file fails with a different reason on Windows than elsewhere, hence
    // the choice in the table below.
    fs::create_directory(dir_ / "folder");
    struct Case {
        fs::path path;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {dir_ / "missing.json", "找不到该文件或路径"},
        {dir_ / "folder", os::windows ? "拒绝访问" : "同名的是一个文件夹"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        try {
            files::read_file(c.path);
            ADD_FAILURE() << "no IoError";
        } catch (const IoError& e) {
            // Compares the whole message, so a change to its wording, brackets or reasons has to
            // be made here too.
            EXPECT_EQ(std::string(e.what()),
                      "无法读取文件：" + files::to_utf8(c.path) + "（" + c.reason + "）");
        }
    }
}

TEST_F(FilesTest, ChineseNameRoundTrips) {
    const std::string name = "皮肤_圣诞.png";
    const fs::path p = files::from_utf8(name);
    EXPECT_EQ(files::to_utf8(p), name);
    files::write_atomic(dir_ / p, std::string_view("x"));
    EXPECT_EQ(files::read_file(dir_ / p), "x");
    EXPECT_EQ(listing(), std::vector<std::string>{name});
}

TEST(FilesSafeComponent, ReplacesWhatCouldLeaveTheFolder) {
    const std::pair<std::string, std::string> cases[] = {
        {"a/b", "a-b"},
        {"..\\..\\evil", "..-..-evil"},
        {":*?\"<>|", "-------"},
        {std::string("t\tn\nz\0e\x1f\x7f", 9), "t-n-z-e--"},
        {"皮肤·改", "皮肤·改"},
        {".", "-"},
        {"..", "--"},
        {"...", "---"},
        {".hidden", ".hidden"},
        {"a b.png", "a b.png"},
        {"a..", "a--"},
        {"a ", "a-"},
        {"a. .", "a---"},
        {"  ", "--"},
        {" a", " a"},
        {"a.b", "a.b"},
        // Windows device names, in any case and with any extension.
        {"CON", "CON-"},
        {"con.txt", "con-.txt"},
        {"Com1.png", "Com1-.png"},
        {"lpt9", "lpt9-"},
        {"AUX.tar.gz", "AUX-.tar.gz"},
        {"NUL .png", "NUL- .png"},
        {"prn.", "prn-"},
        {"CONIN$", "CONIN$-"},
        {"COM¹.png", "COM¹-.png"},
        {"COM10", "COM10"},
        {"CONSOLE", "CONSOLE"},
        {"x.con", "x.con"},
        {".con", ".con"},
        // Bidirectional controls go, so that no name reads as another one.
        {"a\u202Egnp.exe", "agnp.exe"},
        {"\u202A\u202B\u202C\u202Dx\u2066\u2067\u2068\u2069", "x"},
        {"\u2069CON", "CON-"},
        {"\u200F\u2065\u206A", "\u200F\u2065\u206A"},  // their neighbours stay
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(files::safe_component(in), out) << in;
}

// Each safe name is a file of its own under that very name, also where Windows would otherwise
// open a device, drop a trailing dot or merge two names.
TEST_F(FilesTest, SafeNamesAreWrittenAsTheyAre) {
    // "a." and "a" stand side by side because Windows would open the same file for both; as "a-"
    // and "a" they stay apart.
    const std::vector<std::string> names = {"CON", "con.txt", "Com1.png", "nul.png", "a.",
                                            "a",   "b ",      "..",       "皮肤."};
    std::vector<std::string> expected;
    for (const auto& name : names) {
        const std::string safe = files::safe_component(name);
        // The content is the original name, so if two names shared a file, one of the reads below
        // would find the other's text.
        files::write_atomic(dir_ / files::from_utf8(safe), std::string_view(name));
        expected.push_back(safe);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(), expected);
    for (const auto& name : names)
        EXPECT_EQ(files::read_file(dir_ / files::from_utf8(files::safe_component(name))), name);
}

TEST(FilesSafeComponent, RefusesTheEmptyName) {
    EXPECT_THROW(files::safe_component(""), ValueError);
    // Not empty as given, but nothing is left once the controls are dropped, so the check for
    // emptiness has to come after that step.
    EXPECT_THROW(files::safe_component("\u202E\u2066"), ValueError);
}

TEST(FilesSplitExt, LastDotUnlessOnlyDotsBeforeIt) {
    struct Case {
        const char* name;
        const char* stem;
        const char* ext;
    };
    // The extension keeps its dot, so stem and extension joined give the name back. "a.b.obj"
    // splits at the last dot and "a." has the extension ".", but "..png" has none, as only dots
    // stand before its last dot.
    const Case cases[] = {
        {"a.png", "a", ".png"},       {"..png", "..png", ""}, {".png", ".png", ""},
        {"a.b.obj", "a.b", ".obj"},   {"noext", "noext", ""}, {"a.", "a", "."},
        {"皮肤.png", "皮肤", ".png"}, {"...", "...", ""},     {"", "", ""},
    };
    for (const auto& c : cases) {
        const auto [stem, ext] = files::split_ext(c.name);
        EXPECT_EQ(stem, c.stem) << c.name;
        EXPECT_EQ(ext, c.ext) << c.name;
    }
}

}  // namespace
