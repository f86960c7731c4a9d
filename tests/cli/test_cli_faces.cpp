// kestrune-cli faces: its files equal what the face canvas writes for the same steps, and wrong
// command lines and missing files give the usual exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cli_process.h"
#include "image/png_codec.h"
#include "painting_fixture.h"
#include "platform/files.h"
#include "structs_classes/face_canvas.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using Strings = std::vector<std::string>;

// Runs the faces command as a separate program and checks its files, exit status and messages.
// Before each test, SetUp() writes one painting and four face pictures into a fresh temporary
// folder, and the tests build their command lines from those paths. For the comparison, engine()
// drives a FaceCanvas in this process with the same position, name and options. folder() then
// reads both output folders back, so file names and decoded pixels are compared rather than PNG
// bytes.
class CliFaces : public ::testing::Test {
  protected:
    void SetUp() override {
        const fixtures::Painting p =
            fixtures::make_painting({.width = 40, .height = 48, .pieces = 6});
        painting_ = fixtures::write_painting(p, root_ / "in", "aurora_h");
        // Only the 9 by 9 picture differs in size from the first face. The expected files leave
        // out its number but don't close the gap: group 3 yields 3-1 and 3-3, never 3-2. The
        // upper-case extension of the last one must be accepted as well.
        faces_ = {face("3.png", 12, 10, 1), face("3 #1.png", 9, 9, 2), face("3 #2.png", 12, 10, 3),
                  face("5.PNG", 12, 10, 4)};
    }

    // Returns the UTF-8 path so that it can go straight into an argument list. Each caller passes
    // its own seed, so the pictures differ and two swapped outputs would show up in the
    // comparison.
    std::string face(const std::string& name, int w, int h, std::uint32_t seed) {
        const fs::path path = root_ / "faces" / files::from_utf8(name);
        fs::create_directories(path.parent_path());
        write_png(path, fixtures::make_noise(w, h, seed));
        return files::to_utf8(path);
    }
    std::string str(const fs::path& p) const { return files::to_utf8(p); }

    // The same steps through the face canvas: drop, choose the first face, blend mode,
    // position, smallest size, export all.
    void engine(const fs::path& out, const std::string& name, int x, int y, bool blend,
                bool min_size) {
        auto item = std::make_shared<PerInfo>("aurora_h", name);
        item->set_tex_path(str(painting_.texture));
        item->set_mesh_path(str(painting_.mesh));
        FaceCanvas canvas(item, 10, 10, {}, {});
        canvas.initial();
        canvas.set_input_values(face_groups(faces_));
        // The first face is also the first FACE argument on the command line, so both sides start
        // from the same one.
        canvas.set_target_face(faces_.front());
        canvas.set_is_alpha_paste(blend);
        canvas.set_pos_x(x);
        canvas.set_pos_y(y);
        if (min_size) canvas.min_size();
        canvas.set_save_path(str(out));
        run_face_export(canvas.export_job(), [](const std::string&) {});
    }

    // Keyed by file name alone, so that folders at different places compare equal when their names
    // and pictures do.
    static std::map<std::string, Image> folder(const fs::path& dir) {
        std::map<std::string, Image> images;
        for (const auto& entry : fs::directory_iterator(dir))
            images.emplace(files::to_utf8(entry.path().filename()), read_png(entry.path()));
        return images;
    }

    // Must stay above root_, whose initializer calls temp_.path(): members are initialized in the
    // order they are declared.
    kestrune::testing::TempDir temp_;
    fs::path root_ = temp_.path();
    fixtures::PaintingFiles painting_;
    Strings faces_;
};

TEST_F(CliFaces, FilesEqualTheEngines) {
    struct Case {
        const char* what;
        Strings options;
        const char* name;  // as the files are named
        int x, y;
        bool blend, min_size;
        // To be listed in byte order, as it is compared with the sorted names.
        Strings files;
    };
    // The positions push a 12 by 10 face over different edges of the 40 by 48 painting. At -7,45
    // it sticks out 7 pixels on the left and ends at 45 + 10 = 55, below 48; at 30,-4 it ends at
    // 30 + 12 = 42, right of 40, and starts above the top. At -20,3 it ends at -8, wholly outside.
    // The slash in the first name has to become a hyphen in the file names.
    const Case cases[] = {
        {"plain, widened left and down",
         {"--at", "-7,45", "--name", "甲/乙"},
         "甲/乙",
         -7,
         45,
         false,
         false,
         {"甲-乙-3-1.png", "甲-乙-3-3.png", "甲-乙-5-1.png"}},
        {"blended, default name",
         {"--blend", "--at", "30,-4"},
         "aurora_h",
         30,
         -4,
         true,
         false,
         {"aurora_h-3-1.png", "aurora_h-3-3.png", "aurora_h-5-1.png"}},
        {"smallest size",
         {"--at", "-20,3", "--min-size", "--blend"},
         "aurora_h",
         -20,
         3,
         true,
         true,
         {"aurora_h-3-1.png", "aurora_h-3-3.png", "aurora_h-5-1.png"}},
    };
    for (const auto& c : cases) {
        // A folder per case, so files left by an earlier case can't enter the comparison.
        const fs::path cli_out = root_ / "cli" / c.what, engine_out = root_ / "engine" / c.what;
        Strings args{"faces", str(painting_.mesh), str(painting_.texture), str(cli_out)};
        args.insert(args.end(), faces_.begin(), faces_.end());
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto outcome = kestrune::testing::run_cli(args, root_);
        // A failed run ends the whole test here, because folder() would throw on an output folder
        // that was never made.
        ASSERT_EQ(outcome.status, 0) << c.what << "\n" << outcome.err;

        engine(engine_out, c.name, c.x, c.y, c.blend, c.min_size);
        const auto written = folder(cli_out);
        Strings names;
        for (const auto& [name, image] : written) names.push_back(name);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.files) << c.what;
        EXPECT_EQ(written, folder(engine_out)) << c.what;
        // One line per file written.
        EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 3) << outcome.out;
    }
}

TEST_F(CliFaces, WrongCommandLinesAndMissingFiles) {
    const std::string mesh = str(painting_.mesh), tex = str(painting_.texture);
    const std::string out = str(root_ / "out"), face = faces_[0];
    struct Case {
        Strings args;
        int status;
        const char* message;
    };
    // Status 2 stands for a command line that is wrong in itself, including a picture whose name
    // isn't that of a face. Status 1 stands for a well-formed one that fails on its files or on
    // the size it asks for, as the last three do.
    const Case cases[] = {
        {{"faces", mesh, tex, out, face}, 2, "--at"},
        {{"faces", mesh, tex, out, "--at", "1,2"}, 2, "FACE"},
        {{"faces", mesh, tex, out, face, "--at", "1"}, 2, "--at"},
        {{"faces", mesh, tex, out, face, "--at", "1,x"}, 2, "--at"},
        {{"faces", mesh, tex, out, face, "--at"}, 2, "--at needs a value"},
        {{"faces", mesh, tex, out, face, "--at", "0,0", "--name", ""}, 2, "--name needs a value"},
        {{"faces", mesh, tex, out, face, "--at", "0,0", "--name"}, 2, "--name needs a value"},
        {{"faces", mesh, tex, out, face, "--at", "0,0", "--fast"}, 2, "--fast"},
        {{"faces", mesh, tex, out, str(root_ / "in" / "aurora_h.png"), "--at", "0,0"},
         2,
         "not named as a face file"},
        {{"faces", mesh, tex, out, str(root_ / "faces" / "8.png"), "--at", "0,0"}, 1, "8.png"},
        {{"faces", str(root_ / "gone.obj"), tex, out, face, "--at", "0,0"}, 1, "gone.obj"},
        {{"faces", mesh, tex, out, face, "--at", "-20000,0"}, 1, "16384"},
    };
    for (const auto& c : cases) {
        const auto outcome = kestrune::testing::run_cli(c.args, root_);
        EXPECT_EQ(outcome.status, c.status) << c.message << "\n" << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
    // The cases share this one output folder, so a single check at the end shows that none of them
    // created it, not even those that failed with status 1.
    EXPECT_FALSE(fs::exists(root_ / "out"));
}

TEST_F(CliFaces, AFaceThatCannotBeWrittenFailsTheRunButNotTheOthers) {
    const fs::path out = root_ / "out";
    // A folder already standing where the second file should go makes that one write fail, while
    // the paths of the other two stay free.
    fs::create_directories(out / "aurora_h-3-3.png");
    Strings args{"faces", str(painting_.mesh), str(painting_.texture), str(out)};
    args.insert(args.end(), faces_.begin(), faces_.end());
    args.insert(args.end(), {"--at", "0,0"});
    const auto outcome = kestrune::testing::run_cli(args, root_);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("aurora_h-3-3"), std::string::npos) << outcome.err;
    // These two come before and after the blocked file in face order, so the run must carry on
    // past the failure.
    EXPECT_TRUE(fs::is_regular_file(out / "aurora_h-3-1.png"));
    EXPECT_TRUE(fs::is_regular_file(out / "aurora_h-5-1.png"));
}

}  // namespace
