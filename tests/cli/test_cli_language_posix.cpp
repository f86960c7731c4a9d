// kestrune-cli in the language of the desktop it runs on: English messages under an English
// locale, and the very same file and folder names as under a Chinese one.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "image/png_codec.h"
#include "painting_fixture.h"
#include "platform/files.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using Strings = std::vector<std::string>;

// The language variables of this process, and so of the programs it starts, for one scope.
class LocaleEnvironment {
  public:
    // Clears all four variables before setting LANG, since LANGUAGE, LC_ALL and LC_MESSAGES take
    // precedence over it and would otherwise let the tester's own desktop decide the language.
    explicit LocaleEnvironment(const char* lang) {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            // The flag tells an unset variable from an empty one, and the value is copied before
            // unsetenv() can invalidate the pointer.
            saved_.emplace_back(value != nullptr, value != nullptr ? value : "");
            unsetenv(name);
        }
        setenv("LANG", lang, 1);
    }
    ~LocaleEnvironment() {
        for (std::size_t i = 0; i < std::size(names); ++i) {
            if (saved_[i].first) {
                setenv(names[i], saved_[i].second.c_str(), 1);
            } else {
                unsetenv(names[i]);
            }
        }
    }

  private:
    // saved_ is filled in this order, and the destructor pairs the two by index.
    static constexpr const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<bool, std::string>> saved_;
};

Strings tree(const fs::path& dir) {
    Strings out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // The char8_t text is copied unit by unit, as a std::u8string doesn't convert to
        // std::string.
        const std::u8string relative = fs::relative(e.path(), dir).generic_u8string();
        out.emplace_back(relative.begin(), relative.end());
    }
    // Directory iteration has no guaranteed order, so sorting is what makes two trees comparable.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(CliLanguage, EnglishDesktopGetsEnglishMessagesAndTheSameFileNames) {
    kestrune::testing::TempDir dir;
    const fs::path in = dir.path() / "in";
    fs::create_directories(in);
    const fixtures::Painting p = fixtures::make_painting({.width = 20, .height = 24, .pieces = 4});
    write_png(in / "abc_2.png", p.texture);
    std::ofstream(in / "abc_2-mesh.obj", std::ios::binary) << p.mesh;
    write_png(in / "xyz.png", fixtures::make_noise(6, 4, 9));
    // The key "abc" is also a prefix of "abc_2", and the expected 甲二.png shows that the full name
    // wins. The temporary stream closes at the end of the statement, so the file is complete
    // before the program starts.
    std::ofstream(dir.path() / "names.json") << R"({"abc": "甲", "abc_2": "甲二"})";

    struct Run {
        const char* lang;
        const char* done;     // the last status line
        const char* foreign;  // a word of the other language, never printed
    };
    // The total of 2 is one painting restored, abc_2, and one texture copied, xyz, which has no
    // mesh.
    const Run runs[] = {{"zh_CN.UTF-8", "完成，共2\n", "Done"},
                        {"en_US.UTF-8", "Done, 2 in all\n", "完成"}};
    std::vector<Strings> trees;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.lang);
        const fs::path out = dir.path() / run.lang;
        kestrune::testing::CliOutcome r;
        {
            // Lives only for the run, so the tester's own variables are back before any check can
            // leave the test.
            const LocaleEnvironment locale(run.lang);
            r = kestrune::testing::run_cli(
                {"export", files::to_utf8(out), files::to_utf8(in), "--new-dir", "--group", "able",
                 "--cn", "--copy-unable", "--names", files::to_utf8(dir.path() / "names.json")},
                dir.path());
        }
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(run.done), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(run.foreign), std::string::npos) << r.err;
        trees.push_back(tree(out));
    }
    const Strings expected = {"Velmora-导出", "Velmora-导出/拷贝", "Velmora-导出/拷贝/xyz.png",
                              "Velmora-导出/还原", "Velmora-导出/还原/甲二.png"};
    // Both entries exist here, because a failed run would already have ended the test at the
    // ASSERT.
    EXPECT_EQ(trees[0], expected);
    EXPECT_EQ(trees[1], trees[0]);
}

}  // namespace

#endif  // !_WIN32
