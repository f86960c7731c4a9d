// kestrune-cli export on a generated export folder: the output tree and pixels of each
// grouping, the options, wrong command lines and items that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cli_process.h"
#include "formats/json_text.h"
#include "image/png_codec.h"
#include "painting_fixture.h"
#include "platform/files.h"
#include "platform/os.h"
#include "structs_classes/data_files.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using Strings = std::vector<std::string>;

fs::path u8path(const std::string& text) {
    return files::from_utf8(text);
}

class CliExport : public ::testing::Test {
  protected:
    // An export as the asset exporter leaves it: textures and meshes in folders of their own,
    // a sprite sheet beside them, one texture without a mesh and one mesh without a texture.
    void SetUp() override {
        fs::create_directories(in() / "Texture2D");
        fs::create_directories(in() / "Mesh");
        std::uint32_t seed = 0;
        for (const char* name : {"abc_2", "hdnabc_h", "abc_h"}) {
            const fixtures::Painting p =
                fixtures::make_painting({.width = 20, .height = 24, .pieces = 5, .seed = ++seed});
            write_png(in() / "Texture2D" / (std::string(name) + ".png"), p.texture);
            std::ofstream(in() / "Mesh" / (std::string(name) + "-mesh.obj"), std::ios::binary)
                << p.mesh;
            expected_[name] = p.expected;
        }
        write_png(in() / "Texture2D" / "xyz.png", fixtures::make_noise(6, 4, 9));
        write_png(in() / "UISprite #1.png", fixtures::make_noise(4, 4, 10));
        std::ofstream(in() / "Mesh" / "lone-mesh.obj") << "v 0 0 0\n";
        // The names table under the working directory, as the window reads it.
        fs::create_directories(root_ / "core" / "assets");
        std::ofstream(root_ / "core" / "assets" / "names.json")
            << R"({"abc": "甲", "abc_2": "甲二", "hdnabc_1": "丙", "hdnabc_h": "丙婚"})";
    }

    fs::path in() const { return root_ / "in"; }
    std::string str(const fs::path& p) const { return files::to_utf8(p); }

    kestrune::testing::CliOutcome run(Strings args) const {
        args.insert(args.begin(), "export");
        return kestrune::testing::run_cli(args, root_, root_);
    }

    static Strings tree(const fs::path& dir) {
        Strings out;
        if (!fs::exists(dir)) return out;
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            if (!e.is_regular_file()) continue;
            // "/" between folders on every system, as the expectations are written.
            const std::u8string relative = fs::relative(e.path(), dir).generic_u8string();
            out.emplace_back(relative.begin(), relative.end());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Each written file against what it must hold: a painting's restore or a texture's bytes.
    void expect_contents(const fs::path& out, const std::map<std::string, std::string>& files) {
        for (const auto& [relative, source] : files) {
            SCOPED_TRACE(relative);
            const fs::path file = out / u8path(relative);
            if (expected_.count(source)) {
                EXPECT_EQ(read_png(file).to_rgba(), expected_.at(source));
            } else {
                EXPECT_EQ(files::read_file(file),
                          files::read_file(in() / "Texture2D" / (source + ".png")));
            }
        }
    }

    kestrune::testing::TempDir temp_;
    fs::path root_ = temp_.path();
    std::map<std::string, Image> expected_;
};

TEST_F(CliExport, EachGroupingWritesItsTree) {
    // A settings file for the --settings case: by type with localised names, overridden below.
    json::Json setting = default_settings();
    setting["output_group"] = 2;
    setting["use_cn"] = true;
    json::write_indented(root_ / "mine.json", setting);

    struct Case {
        const char* what;
        Strings options;
        std::string folder;  // under the output folder
        std::map<std::string, std::string> files;
    };
    // Files written; the texture without a mesh and the mesh without a texture left out unless
    // copied (the mesh always is).
    const std::string three = "完成，共3，不可还原2个\n", four = "完成，共4，不可还原1个\n";
    const std::vector<Case> cases = {
        {"defaults",
         {},
         "",
         {{"abc_2.png", "abc_2"}, {"hdnabc_h.png", "hdnabc_h"}, {"abc_h.png", "abc_h"}}},
        {"by name",
         {"--group", "name", "--cn", "--copy-unable"},
         "",
         {{"甲/甲二.png", "abc_2"},
          {"丙/丙婚.png", "hdnabc_h"},
          {"abc/abc_h.png", "abc_h"},
          {"xyz.png", "xyz"}}},
        {"by type",
         {"--group", "type", "--cn"},
         "",
         {{"皮肤/甲二.png", "abc_2"}, {"婚纱/丙婚.png", "hdnabc_h"}, {"婚纱/abc_h.png", "abc_h"}}},
        {"by readiness",
         {"--copy-unable", "--group", "able"},
         "",
         {{"还原/abc_2.png", "abc_2"},
          {"还原/hdnabc_h.png", "hdnabc_h"},
          {"还原/abc_h.png", "abc_h"},
          {"拷贝/xyz.png", "xyz"}}},
        {"new folder",
         {"--new-dir", "--group", "none"},
         "Velmora-导出",
         {{"abc_2.png", "abc_2"}, {"hdnabc_h.png", "hdnabc_h"}, {"abc_h.png", "abc_h"}}},
        {"settings file, option over it",
         {"--settings", str(root_ / "mine.json"), "--no-cn"},
         "",
         {{"皮肤/abc_2.png", "abc_2"},
          {"婚纱/hdnabc_h.png", "hdnabc_h"},
          {"婚纱/abc_h.png", "abc_h"}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = root_ / ("out" + std::to_string(++n));
        Strings args{str(out), str(in())};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const fs::path folder = c.folder.empty() ? out : out / u8path(c.folder);
        EXPECT_EQ(r.out, str(folder) + "\n");
        Strings expected;
        for (const auto& [relative, source] : c.files) expected.push_back(relative);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(tree(folder), expected);
        EXPECT_EQ(tree(out).size(), expected.size());
        expect_contents(folder, c.files);
        // Not a terminal: one line per status, the last one the count.
        EXPECT_NE(r.err.find(c.files.size() == 4 ? four : three), std::string::npos) << r.err;
    }
}

TEST_F(CliExport, NamesOfDotsAreWrittenAsDashesInEveryGrouping) {
    // Localised names made only of dots: "." would name the folder itself and "..png" has no
    // extension, so each dot becomes a dash, for files and group folders alike.
    std::ofstream(root_ / "dots.json")
        << R"({"abc": "....", "abc_2": ".", "hdnabc_1": ".....", "hdnabc_h": "..", "xyz": "..."})";
    struct Case {
        const char* group;
        std::map<std::string, std::string> files;
    };
    const std::vector<Case> cases = {
        {"none",
         {{"-.png", "abc_2"}, {"--.png", "hdnabc_h"}, {"abc_h.png", "abc_h"}, {"---.png", "xyz"}}},
        {"name",
         {{"----/-.png", "abc_2"},
          {"-----/--.png", "hdnabc_h"},
          {"abc/abc_h.png", "abc_h"},
          {"---.png", "xyz"}}},
        {"type",
         {{"皮肤/-.png", "abc_2"},
          {"婚纱/--.png", "hdnabc_h"},
          {"婚纱/abc_h.png", "abc_h"},
          {"---.png", "xyz"}}},
        {"able",
         {{"还原/-.png", "abc_2"},
          {"还原/--.png", "hdnabc_h"},
          {"还原/abc_h.png", "abc_h"},
          {"拷贝/---.png", "xyz"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        const fs::path out = root_ / (std::string("dots-") + c.group);
        const Strings args{str(out), str(in()),       "--group", c.group,
                           "--cn",   "--copy-unable", "--names", str(root_ / "dots.json")};
        const auto r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("完成，共4，不可还原1个\n"), std::string::npos) << r.err;
        Strings expected;
        for (const auto& [relative, source] : c.files) expected.push_back(relative);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(tree(out), expected);
        expect_contents(out, c.files);

        // The skip test knows the paintings by the names they were written under.
        Strings again = args;
        again.push_back("--skip-exist");
        const auto skipped = run(again);
        ASSERT_EQ(skipped.status, 0) << skipped.err;
        EXPECT_NE(skipped.err.find("3 already"), std::string::npos) << skipped.err;
        // Skipped files are skipped, not missing.
        EXPECT_NE(skipped.err.find("完成，共1，跳过3个，不可还原1个\n"), std::string::npos)
            << skipped.err;
        EXPECT_EQ(tree(out), expected);
    }
    // Nothing went beside the output folders.
    for (const auto& entry : fs::directory_iterator(root_))
        EXPECT_FALSE(entry.is_regular_file() && entry.path().extension() == ".png") << entry.path();
}

TEST_F(CliExport, SkipExistLeavesEarlierExports) {
    const fs::path out = root_ / "out";
    fs::create_directories(out);
    std::ofstream(out / "abc_2.png") << "earlier";
    const auto r = run({str(out), str(in() / "Texture2D"), str(in() / "Mesh"), "--skip-exist"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files::read_file(out / "abc_2.png"), "earlier");
    EXPECT_EQ(tree(out), (Strings{"abc_2.png", "abc_h.png", "hdnabc_h.png"}));
    EXPECT_NE(r.err.find("1 already"), std::string::npos) << r.err;
}

// Every stored switch can be turned off for one run; the line on standard error says which data
// files the run took them from, and standard output still carries only OUTDIR.
TEST_F(CliExport, StoredSwitchesHaveTheirNoFormsAndTheDataFilesAreNamed) {
    json::Json setting = default_settings();
    setting["skip_exist"] = true;
    setting["export_copy"] = true;
    setting["make_new_dir"] = true;
    json::write_indented(root_ / "stored.json", setting);
    struct Case {
        Strings options;
        std::string folder;  // under OUTDIR
        Strings files;
    };
    const std::vector<Case> cases = {
        {{}, "Velmora-导出", {"abc_2.png", "abc_h.png", "hdnabc_h.png", "xyz.png"}},
        {{"--no-skip-exist", "--no-copy-unable", "--no-new-dir"},
         "",
         {"abc_2.png", "abc_h.png", "hdnabc_h.png"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        const fs::path out = root_ / ("out" + std::to_string(++n));
        const fs::path folder = c.folder.empty() ? out : out / u8path(c.folder);
        fs::create_directories(folder);
        std::ofstream(folder / "abc_2.png") << "earlier";
        Strings args{str(out), str(in()), "--settings", str(root_ / "stored.json")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, str(folder) + "\n");
        EXPECT_EQ(tree(folder), c.files);
        EXPECT_EQ(tree(out).size(), c.files.size());
        // Skipped with the stored switch, replaced without it.
        EXPECT_EQ(files::read_file(folder / "abc_2.png") == "earlier", c.options.empty());
        EXPECT_TRUE(r.err.starts_with("kestrune-cli: settings \"" + str(root_ / "stored.json") +
                                      "\", names \"" +
                                      str(root_ / "core" / "assets" / "names.json") + "\"\n"))
            << r.err;
    }
}

// Two paintings that the names table names alike are two files, numbered in list order however
// many are restored at a time, and the count says both were written.
TEST_F(CliExport, TwoPaintingsOfOneNameAreTwoFiles) {
    std::ofstream(root_ / "same.json") << R"({"abc_2": "same", "abc_h": "same", "hdnabc_h": "x"})";
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const fs::path out = root_ / (std::string("out") + jobs);
        const auto r = run({str(out), str(in()), "--cn", "--names", str(root_ / "same.json"),
                            "--group", "none", "--jobs", jobs});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("完成，共3，不可还原2个\n"), std::string::npos) << r.err;
        EXPECT_EQ(tree(out), (Strings{"same #2.png", "same.png", "x.png"}));
        expect_contents(out,
                        {{"same.png", "abc_2"}, {"same #2.png", "abc_h"}, {"x.png", "hdnabc_h"}});
    }
}

TEST_F(CliExport, HelpNamesTheDataFoldersOfThisPlatform) {
    for (const Strings& args : {Strings{"--help"}, Strings{"export", "--help"}}) {
        const auto r = kestrune::testing::run_cli(args, root_, root_);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("--no-skip-exist"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(os::windows ? "%APPDATA%\\Kestrune" : "~/.local/share/kestrune"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find(os::windows ? "XDG_DATA_HOME" : "APPDATA"), std::string::npos)
            << r.out;
    }
}

TEST_F(CliExport, WrongCommandLinesShowTheUsage) {
    const std::string out = str(root_ / "out");
    const std::vector<Strings> cases = {
        {},
        {out},
        {out, str(in()), "--group", "size"},
        {out, str(in()), "--group"},
        {out, str(in()), "--settings"},
        {out, str(in()), "--fast"},
        {out, str(in()), "--jobs", "0"},
        {out, str(in()), "--jobs", "two"},
        {out, str(in()), "--jobs", "-1"},
        {out, str(in()), "--jobs"},
        {out, str(in()), "--compression", "best"},
        {out, str(in()), "--compression"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.size());
        const auto r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("kestrune-cli export OUTDIR INPUT..."), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(root_ / "out"));
}

TEST_F(CliExport, JobsAndCompressionKeepFilesAndReports) {
    struct Case {
        Strings options;
        bool same_bytes;  // as the first case's files (fast mode: the same pixels)
    };
    const std::vector<Case> cases = {
        {{"--jobs", "1"}, true},
        {{"--jobs", "3"}, true},
        {{}, true},
        {{"--compression", "small", "--jobs", "2"}, true},
        {{"--compression", "fast", "--jobs", "2"}, false},
    };
    const std::map<std::string, std::string> files = {{"甲/甲二.png", "abc_2"},
                                                      {"丙/丙婚.png", "hdnabc_h"},
                                                      {"abc/abc_h.png", "abc_h"},
                                                      {"xyz.png", "xyz"}};
    const fs::path out = root_ / "out";
    std::string first_err;
    std::map<std::string, std::string> first_bytes;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        fs::remove_all(out);
        Strings args{str(out), str(in()), "--group", "name", "--cn", "--copy-unable"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        if (first_err.empty()) first_err = r.err;
        EXPECT_EQ(r.err, first_err);  // the same statuses in the same order
        EXPECT_EQ(tree(out).size(), files.size());
        expect_contents(out, files);
        for (const auto& [file, source] : files) {
            const std::string bytes = files::read_file(out / u8path(file));
            if (!first_bytes.count(file)) first_bytes[file] = bytes;
            if (c.same_bytes) {
                EXPECT_EQ(bytes, first_bytes[file]) << file;
            }
        }
    }
}

TEST_F(CliExport, FailuresAreNamedAndTheRestIsExported) {
    struct Case {
        const char* what;
        std::string blocked;  // a folder where this output file should go
        Strings extra_inputs;
        std::string named;  // must appear on standard error
    };
    const std::vector<Case> cases = {
        {"painting blocked", "abc_h.png", {}, "abc_h"},
        {"input that is not there", "", {str(root_ / "nowhere")}, str(root_ / "nowhere")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = root_ / "out";
        fs::remove_all(out);
        if (!c.blocked.empty()) fs::create_directories(out / c.blocked);
        Strings args{str(out), str(in())};
        args.insert(args.end(), c.extra_inputs.begin(), c.extra_inputs.end());
        const auto r = run(args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, str(out) + "\n");
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        expect_contents(out, {{"abc_2.png", "abc_2"}, {"hdnabc_h.png", "hdnabc_h"}});
        EXPECT_EQ(fs::is_regular_file(out / "abc_h.png"), c.blocked.empty());
    }
}

// A texture the folder lists but that cannot be read: named, its item counted as failed, and
// the exit status says so.
TEST_F(CliExport, AFileThatCannotBeReadFailsItsItem) {
    std::error_code error;
    fs::create_symlink(root_ / "nowhere.png", in() / "Texture2D" / "ghost.png", error);
    if (error) GTEST_SKIP() << "no links here: " << error.message();
    std::ofstream(in() / "Mesh" / "ghost-mesh.obj") << "v 0 0 0\n";
    const fs::path out = root_ / "out";
    const auto r = run({str(out), str(in() / "Texture2D"), str(in() / "Mesh")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(str(in() / "Texture2D" / "ghost.png")), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("失败1个"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 failed: ghost"), std::string::npos) << r.err;
    expect_contents(out, {{"abc_2.png", "abc_2"}, {"abc_h.png", "abc_h"}});
}

// The skip test finds an earlier export as the file system would: by case on Linux only.
TEST_F(CliExport, SkipExistComparesNamesAsTheFileSystemDoes) {
    const fs::path out = root_ / "out";
    fs::create_directories(out);
    std::ofstream(out / "ABC_2.png") << "earlier";
    const auto r = run({str(out), str(in() / "Texture2D"), str(in() / "Mesh"), "--skip-exist"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files::read_file(out / "ABC_2.png"), "earlier");
    EXPECT_EQ(tree(out), os::windows
                             ? (Strings{"ABC_2.png", "abc_h.png", "hdnabc_h.png"})
                             : (Strings{"ABC_2.png", "abc_2.png", "abc_h.png", "hdnabc_h.png"}));
}

// A mesh asking for a side x side canvas from a 2x2 texture; `broken` names a vertex it lacks.
std::string canvas_mesh(int side, bool broken) {
    const std::string corner = std::to_string(side);
    return "v -0 0 0\nv -2 0 0\nv -0 2 0\nv -" + corner + " " + corner +
           " 0\nvt 0.0 0.0\nvt 0.5 0.0\nvt 0.0 0.5\nvt 0.5 0.5\nf 1/1/1 2/2/2 " +
           (broken ? "9/9/9" : "3/3/3") + "\n";
}

// Paintings of the largest canvas (1 GiB each, about twice that while encoded) in a child whose
// address space holds one of them at a time: the worker runs them one after another, however
// many jobs it has. Where not even one fits, that painting fails with the sizes, a mesh that
// would fail anyway fails before its canvas is made, and the rest is exported.
TEST_F(CliExport, LargestCanvasesShareTheMemory) {
    if (!kestrune::testing::address_space_limits)
        GTEST_SKIP() << "no address-space limit for a child process here";
    constexpr std::uint64_t gib = std::uint64_t{1} << 30;
    struct Case {
        const char* what;
        std::uint64_t address_space;
        Strings jobs;
        std::map<std::string, int> paintings;  // name -> canvas side (negative: broken mesh)
        int status;
    };
    const std::vector<Case> cases = {
        {"each fits alone", 3 * gib, {"--jobs", "4"}, {{"a", 16384}, {"b", 16384}}, 0},
        {"one never fits",
         3 * gib / 4,
         {"--jobs", "2"},
         {{"big", 16384}, {"broken", -16384}, {"small", 64}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path big_in = root_ / "big-in";
        const fs::path out = root_ / "big-out";
        fs::remove_all(big_in);
        fs::remove_all(out);
        fs::create_directories(big_in);
        for (const auto& [name, side] : c.paintings) {
            write_png(big_in / (name + ".png"), Image(2, 2, PixelFormat::RGBA));
            std::ofstream(big_in / (name + "-mesh.obj"), std::ios::binary)
                << canvas_mesh(std::abs(side), side < 0);
        }
        Strings args{str(out), str(big_in), "--compression", "fast"};
        args.insert(args.end(), c.jobs.begin(), c.jobs.end());
        args.insert(args.begin(), "export");
        const auto r = kestrune::testing::run_cli(args, root_, root_, c.address_space);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err.find("bad_alloc"), std::string::npos) << r.err;
        for (const auto& [name, side] : c.paintings) {
            const bool fits = side > 0 && (c.status == 0 || side < 16384);
            const auto header = read_png_header(out / (name + ".png"));
            EXPECT_EQ(header.has_value(), fits) << name;
            if (header) {
                EXPECT_EQ(std::pair(header->width, header->height), std::pair(side, side)) << name;
            }
        }
        if (c.status != 0) {
            EXPECT_NE(r.err.find("big: 内存不足：还原 big 需要约"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("画布 16384×16384"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("broken: face 1: index 9 is past the end"), std::string::npos)
                << r.err;
        }
    }
}

TEST_F(CliExport, UnreadableSettingsFail) {
    std::ofstream(root_ / "bad.json") << "{ not json";
    const auto r = run({str(root_ / "out"), str(in()), "--settings", str(root_ / "bad.json")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("bad.json"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(root_ / "out"));
}

// The ASan build cannot run under an address-space limit (its shadow memory alone exceeds one).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
constexpr bool sanitized = __has_feature(address_sanitizer);
#else
constexpr bool sanitized = false;
#endif

// `head`, then `item` repeated up to about `size` bytes, then `tail`.
void write_repeated(const fs::path& path, const std::string& head, const std::string& item,
                    std::uint64_t size, const std::string& tail) {
    std::string block;
    for (int i = 0; i < 4096; ++i) block += item;
    std::ofstream out(path, std::ios::binary);
    out << head;
    for (std::uint64_t written = 0; written < size; written += block.size()) out << block;
    out << item.substr(0, item.find(',')) << tail;
}

// Data files that a document of their text would not fit: each is refused at its first value
// of the wrong kind, or when its values outgrow what its size allows, in a child whose address
// space is a fraction of what the document would take; with a message, exit 1 and nothing
// written. Files whose charset cannot be told are refused the same way.
TEST_F(CliExport, HostileDataFilesFailWithNothingWritten) {
    constexpr std::uint64_t mib = std::uint64_t{1} << 20;
    struct Case {
        const char* what;
        const char* option;
        std::function<void(const fs::path&)> write;
        const char* message;
        std::uint64_t address_space;  // 0: none
    };
    const std::string gbk = "\xB0\xAE\xC0\xF6\xCB\xBF", utf8 = "\xE5\xA5\xA5\xE8\x95\xBE";
    const auto text = [](std::string bytes) {
        return [bytes](const fs::path& p) { std::ofstream(p, std::ios::binary) << bytes; };
    };
    const std::vector<Case> cases = {
        {"names: UTF-8 and GBK mixed", "--names",
         text("{\"a\": \"" + utf8 + "\",\n\"b\": \"" + gbk + "\"}"), "hostile.json：", 0},
        {"settings: UTF-16 cut short", "--settings", text(std::string("\xFF\xFE{\0}", 5)),
         "UTF-16LE", 0},
        {"names: an array of empty objects as a value", "--names",
         [&](const fs::path& p) { write_repeated(p, "{\"a\": [", "{}, ", 64 * mib, "]}"); },
         "the value of \"a\" is not a string", 512 * mib},
        {"settings: an array of empty objects", "--settings",
         [&](const fs::path& p) { write_repeated(p, "[", "{}, ", 64 * mib, "]"); },
         "the top level is not a JSON object", 512 * mib},
        {"settings: an unknown key of empty objects", "--settings",
         [&](const fs::path& p) { write_repeated(p, "{\"x\": [", "{}, ", 64 * mib, "]}"); },
         "JSON 值的个数超过上限", 512 * mib},
        {"names: one name larger than the memory left", "--names",
         [&](const fs::path& p) { write_repeated(p, "{\"a\": \"", "x", 200 * mib, "\"}"); },
         "内存不足，无法读取", 256 * mib},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.address_space != 0 && (sanitized || !kestrune::testing::address_space_limits))
            continue;
        const fs::path file = root_ / "hostile.json";
        c.write(file);
        const fs::path out = root_ / "out";
        const auto r = kestrune::testing::run_cli(
            {"export", str(out), str(in()), c.option, str(file)}, root_, root_, c.address_space);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("hostile.json"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("bad_alloc"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
        fs::remove(file);
    }
}

}  // namespace
