// kestrune-cli export on the paths Windows users meet: a folder nested past 260 characters,
// files named like devices, folders whose names end in a dot or a space, an export folder whose
// path is longer than 260 characters, and a folder that cannot be made. Elsewhere the first are
// ordinary names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"
#include "image/png_codec.h"
#include "odd_paths.h"
#include "painting_fixture.h"
#include "platform/disk.h"
#include "platform/files.h"
#include "platform/os.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using kestrune::testing::nested_past;
using kestrune::testing::odd_paths;
using kestrune::testing::OddPath;

// An empty names table in the work folder `root`, as the window reads it.
void write_names(const fs::path& root) {
    files::make_folders(root / "core" / "assets");
    files::write_atomic(root / "core" / "assets" / "names.json", std::string_view("{}"));
}

TEST(CliPaths, LongAndOddPathsAreReadAndExportedIntoALongFolder) {
    const kestrune::testing::TempDir temp;
    const fs::path in = temp.path() / "in";
    const std::vector<OddPath> cases = odd_paths(in);
    std::vector<Image> expected;
    std::uint32_t seed = 0;
    for (const auto& c : cases) {
        const fixtures::Painting p =
            fixtures::make_painting({.width = 12, .height = 10, .pieces = 3, .seed = ++seed});
        files::make_folders(c.folder);
        write_png(c.folder / (c.name + ".png"), p.texture);
        files::write_atomic(c.folder / (c.name + "-mesh.obj"), std::string_view(p.mesh));
        expected.push_back(p.expected);
    }
    write_names(temp.path());

    const fs::path out = nested_past(temp.path() / "out", 272);
    const auto r = kestrune::testing::run_cli({"export", files::to_utf8(out), files::to_utf8(in)},
                                              temp.path(), temp.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("完成，共5\n"), std::string::npos) << r.err;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].exported);
        const fs::path file = out / cases[i].exported;
        ASSERT_TRUE(files::is_file(file));
        EXPECT_EQ(read_png(file).to_rgba(), expected[i]);
    }
}

// A folder that cannot be made is named with the reason in the user's words, before anything
// is read or written.
TEST(CliPaths, AFolderThatCannotBeMadeIsNamedWithItsReason) {
    const kestrune::testing::TempDir temp;
    write_names(temp.path());
    files::write_atomic(temp.path() / "file", std::string_view("x"));
    struct Case {
        fs::path out;
        std::string reason;
    };
    std::vector<Case> cases = {{temp.path() / "file" / "导出",
                                os::windows ? "找不到指定的路径" : "路径中有一处不是文件夹"}};
    // A drive letter that names no drive.
    if (os::windows) cases.push_back({files::from_utf8("Q:\\导出"), "找不到指定的路径"});
    for (const auto& c : cases) {
        SCOPED_TRACE(files::to_utf8(c.out));
        const auto r = kestrune::testing::run_cli(
            {"export", files::to_utf8(c.out), files::to_utf8(temp.path())}, temp.path(),
            temp.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("无法创建文件夹：" + files::to_utf8(c.out) + "（" + c.reason + "）"),
                  std::string::npos)
            << r.err;
    }
}

}  // namespace
