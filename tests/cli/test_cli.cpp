// kestrune-cli as a user runs it: exit statuses, messages and the files it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "cli_process.h"
#include "image/image.h"
#include "image/png_codec.h"
#include "platform/files.h"
#include "static_classes/image_deal.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;

using Outcome = kestrune::testing::CliOutcome;

// Texture 4x4; the mesh puts its top-left 2x2 at (0, 3) of a 3x5 canvas.
constexpr const char* mesh_text =
    "# made by hand\ng painting\n"
    "v -0 0 0\nv -2 0 0\nv -0 2 0\nv -2 2 0\nv -3 5 0\n"
    "vt 0.0 0.999999\nvt 0.5 0.999999\nvt 0.0 0.5\nvt 0.5 0.5\n"
    "f 1/1/1 2/2/2 3/3/3\nf 2/2/2 4/4/4 3/3/3\n";

// Builds one piece of the atlas text. The original size equals the packed size and the offset is
// zero, so the expected picture is exactly w x h, with no trimmed border to add back.
std::string atlas_record(const std::string& name, int x, int y, int w, int h) {
    const std::string xy = std::to_string(x) + ", " + std::to_string(y);
    const std::string size = std::to_string(w) + ", " + std::to_string(h);
    return name + "\n  rotate: false\n  xy: " + xy + "\n  size: " + size + "\n  orig: " + size +
           "\n  offset: 0, 0\n  index: -1\n";
}

// Gives each test a fresh folder holding the same four files: a texture, a mesh, an atlas with two
// pieces and a plain file. Tests compare folder listings against exactly this set, so a file added
// to SetUp must also be added to those lists.
class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Image texture(4, 4, PixelFormat::RGBA);
        for (std::size_t i = 0; i < texture.bytes().size(); ++i) {
            // The cast wraps at 256, and 7 is odd, so all 64 bytes differ: the first pixel is 1,
            // 8, 15, 22. A swapped pixel or channel therefore shows in a comparison, which a flat
            // colour would hide.
            texture.bytes()[i] = static_cast<std::uint8_t>(i * 7 + 1);
        }
        write_png(dir_ / "tex.png", texture);
        write_text("mesh.obj", mesh_text);
        // The names "a/b" and "a:b" differ only in a character that cleaning replaces, so both
        // want the same file name. Their sizes differ, so a test can tell which piece went where.
        write_text("sprites.atlas", "tex.png\nsize: 4,4\nformat: RGBA8888\n" +
                                        atlas_record("a/b", 0, 0, 1, 1) +
                                        atlas_record("a:b", 1, 1, 2, 3));
        // A regular file standing where a folder is wanted, for the failure cases.
        write_text("plain", "not a folder");
    }

    void write_text(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the child process reads it. Binary mode keeps the line ends as written on each platform.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::string p(const std::string& name) const { return files::to_utf8(dir_ / name); }

    Outcome run(const std::vector<std::string>& args) const {
        // run_cli captures the output in two files inside this same folder and removes them before
        // it returns, so a listing taken afterwards does not show them.
        return kestrune::testing::run_cli(args, dir_);
    }

    std::vector<std::string> listing(const fs::path& dir) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            names.push_back(files::to_utf8(e.path().filename()));
        }
        // A directory iterator gives names in no fixed order, so they are sorted before a test
        // compares them.
        std::sort(names.begin(), names.end());
        return names;
    }

    kestrune::testing::TempDir temp_;
    // Initialised from temp_, so it must stay declared after it.
    fs::path dir_ = temp_.path();
};

TEST_F(CliTest, CommandLineMistakesShowTheUsage) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    // The sizes stand on both sides of the allowed range: 0 and -5 below it, 16385 just above it,
    // and 99999999999 beyond what a 32-bit int can hold. "5px" and "+5" make sure that the whole
    // text must be plain digits.
    const Case cases[] = {
        {"no arguments", {}},
        {"unknown command", {"paint", "a", "b", "c"}},
        {"too few", {"restore", "m.obj", "t.png"}},
        {"too many", {"atlas", "t.png", "a.atlas", "out", "more"}},
        {"help among others", {"fit", "--help"}},
        {"zero width", {"fit", "i.png", "0", "5", "o.png"}},
        {"negative height", {"fit", "i.png", "5", "-5", "o.png"}},
        {"trailing text", {"fit", "i.png", "5px", "5", "o.png"}},
        {"leading plus", {"fit", "i.png", "+5", "5", "o.png"}},
        {"too large", {"fit", "i.png", "16385", "5", "o.png"}},
        {"past int", {"fit", "i.png", "5", "99999999999", "o.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run(c.args);
        // Files such as i.png do not exist here, so status 2 rather than 1 also shows that the
        // arguments are refused before a file is opened.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // rfind with position 0 can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(r.err.rfind("kestrune-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("Usage: kestrune-cli restore"), std::string::npos) << r.err;
    }
    // Exactly the fixture's files remain, so none of the mistaken calls left an output behind.
    EXPECT_EQ(listing(dir_),
              (std::vector<std::string>{"mesh.obj", "plain", "sprites.atlas", "tex.png"}));
}

TEST_F(CliTest, HelpGoesToStandardOutput) {
    for (const char* flag : {"--help", "-h"}) {
        const Outcome r = run({flag});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("Usage: kestrune-cli restore"), std::string::npos) << r.out;
        // Help that was asked for is a success and leaves standard error empty; the same usage
        // text after a mistake goes to standard error with status 2.
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(CliTest, RestoreWritesThePainting) {
    const Outcome r = run({"restore", p("mesh.obj"), p("tex.png"), p("out.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Joining the two streams checks in one step that a successful restore prints nothing on
    // either.
    EXPECT_EQ(r.out + r.err, "");
    const Image written = read_png(dir_ / "out.png");
    EXPECT_EQ(written.width(), 3);
    EXPECT_EQ(written.height(), 5);
    // The expected picture comes from the library call in the test's own process, so this checks
    // that the command passes its files on and saves the result unchanged. The fixed 3 x 5 above
    // does not depend on that call.
    EXPECT_EQ(written, ImageWork::velmora_paint_restore(dir_ / "mesh.obj", dir_ / "tex.png"));
}

TEST_F(CliTest, FitWritesTheExactSize) {
    const Outcome r = run({"fit", p("tex.png"), "10", "6", p("fit.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Image written = read_png(dir_ / "fit.png");
    // The 4 x 4 texture is square and the target is not, so a fit that kept the proportions would
    // miss 10 x 6.
    EXPECT_EQ(written.width(), 10);
    EXPECT_EQ(written.height(), 6);
    EXPECT_EQ(written, ImageWork::pic_transform(dir_ / "tex.png", 10, 6).image);
}

// A small texture padded with gigabytes of zeros is read no further than its picture needs, in
// a child whose address space would not hold a thousandth of the file.
TEST_F(CliTest, PaddedTexturesAreReadAndCopiedInBoundedMemory) {
    if (!kestrune::testing::address_space_limits)
        GTEST_SKIP() << "no address-space limit for a child process here";
    Image texture(5, 4, PixelFormat::RGBA);
    for (std::size_t i = 0; i < texture.bytes().size(); ++i) {
        texture.bytes()[i] = static_cast<std::uint8_t>(i * 11 + 3);
    }
    write_png(dir_ / "small.png", texture);
    fs::copy_file(dir_ / "small.png", dir_ / "big.png");
    // Growing a file this way fills it with zeros after the end of the picture. The padding is 12
    // GiB, while the child below gets 256 MiB of address space.
    fs::resize_file(dir_ / "big.png",
                    fs::file_size(dir_ / "small.png") + (std::uint64_t{12} << 30));
    const Outcome r = kestrune::testing::run_cli({"fit", p("big.png"), "10", "10", p("fit.png")},
                                                 dir_, {}, std::uint64_t{256} << 20);
    ASSERT_EQ(r.status, 0) << r.err;
    // The expected picture is made from the unpadded file, so the test process itself never has to
    // read the large one.
    EXPECT_EQ(read_png(dir_ / "fit.png"),
              ImageWork::pic_transform(dir_ / "small.png", 10, 10).image);

    // The export's copy of a texture without a mesh is byte for byte, yet holds only a buffer.
    fs::create_directories(dir_ / "lone");
    fs::copy_file(dir_ / "small.png", dir_ / "lone" / "lone.png");
    // 384 MiB of padding is more than the child's 256 MiB, so a copy that loaded the whole file
    // would fail.
    fs::resize_file(dir_ / "lone" / "lone.png",
                    fs::file_size(dir_ / "small.png") + (std::uint64_t{384} << 20));
    const Outcome copied = kestrune::testing::run_cli(
        {"export", "--group", "none", "--copy-unable", p("copies"), p("lone/lone.png")}, dir_, dir_,
        std::uint64_t{256} << 20);
    ASSERT_EQ(copied.status, 0) << copied.err;
    // The size shows that the padding was carried over too, and not just the picture at the front.
    EXPECT_EQ(fs::file_size(dir_ / "copies" / "lone.png"),
              fs::file_size(dir_ / "lone" / "lone.png"));
}

TEST_F(CliTest, AtlasKeepsPiecesThatCleanAlike) {
    // Neither folder exists yet, so the command has to create both levels.
    const fs::path out = dir_ / "deep" / "pieces";
    const Outcome r = run({"atlas", p("tex.png"), p("sprites.atlas"), files::to_utf8(out)});
    ASSERT_EQ(r.status, 0) << r.err;
    // Both names clean to "a-b". The first piece keeps it and the second becomes "a-b #2", which
    // is the one counted as renamed.
    EXPECT_EQ(r.out, "2 pieces written to " + files::to_utf8(out) + " (1 renamed)\n");
    EXPECT_EQ(r.err, "");
    // A space sorts before a dot, so the renamed file comes first here although its piece is
    // second in the atlas.
    EXPECT_EQ(listing(out), (std::vector<std::string>{"a-b #2.png", "a-b.png"}));
    // In list order: "a/b" is 1x1, "a:b" is 2x3.
    const Image first = read_png(out / "a-b.png");
    const Image second = read_png(out / "a-b #2.png");
    EXPECT_EQ(std::pair(first.width(), first.height()), std::pair(1, 1));
    EXPECT_EQ(std::pair(second.width(), second.height()), std::pair(2, 3));
}

// Eight records of the largest size on a 2x2 texture ask for 8 GiB in under a kilobyte. The cut
// runs where 256 MiB of address space is all there is, so any allocation of such a piece fails
// it: the refusal must come first, say why, and leave nothing behind.
TEST_F(CliTest, AtlasTotalIsRefusedBeforeAnythingIsCut) {
    std::string text = "tex.png\nsize: 2,2\nformat: RGBA8888\n";
    // One piece has 16384 x 16384 = 268435456 pixels, and eight have 2147483648, one more than a
    // signed 32-bit int can hold. At 4 bytes a pixel a single piece already takes 1 GiB, four
    // times the child's address space.
    for (int i = 0; i < 8; ++i) text += atlas_record("big" + std::to_string(i), 0, 0, 16384, 16384);
    write_text("bomb.atlas", text);
    write_png(dir_ / "small.png", Image(2, 2, PixelFormat::RGBA));
    const Outcome r = kestrune::testing::run_cli(
        {"atlas", p("small.png"), p("bomb.atlas"), p("bomb")}, dir_, {}, std::uint64_t{256} << 20);
    EXPECT_EQ(r.status, 1) << r.err;
    // One line end means one message: the refusal is reported once for the whole atlas, not once
    // for each piece.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    for (const std::string& said : {p("bomb.atlas"), std::string("2147483648 pixels"),
                                    std::string("8 pieces"), std::string("2x2 texture")})
        EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    // Not even the output folder may exist, so the total has to be checked before the folder is
    // made.
    EXPECT_FALSE(fs::exists(dir_ / "bomb"));
}

// Failures: status 1, one line naming the file, and no output file.
TEST_F(CliTest, FailuresNameTheFileAndWriteNothing) {
    // A folder with the name that the second piece will get, so the first piece can be written and
    // the second cannot.
    fs::create_directories(dir_ / "pieces" / "a-b #2.png");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string named;  // must appear in the message
        fs::path absent;    // must not exist afterwards
    };
    // An empty last field marks cases with no single path to look for: "plain" must go on
    // existing, and "pieces" is there beforehand. Their state is checked after the loop instead.
    const Case cases[] = {
        {"missing mesh",
         {"restore", p("none.obj"), p("tex.png"), p("out.png")},
         p("none.obj"),
         dir_ / "out.png"},
        {"missing texture",
         {"restore", p("mesh.obj"), p("none.png"), p("out.png")},
         p("none.png"),
         dir_ / "out.png"},
        {"not a png target",
         {"restore", p("mesh.obj"), p("tex.png"), p("out.jpg")},
         p("out.jpg"),
         dir_ / "out.jpg"},
        {"parent is a regular file",
         {"restore", p("mesh.obj"), p("tex.png"), p("plain/out.png")},
         p("plain/out.png"),
         {}},
        {"texture is not a png",
         {"fit", p("mesh.obj"), "4", "4", p("fit.png")},
         p("mesh.obj"),
         dir_ / "fit.png"},
        {"fit into a jpg",
         {"fit", p("tex.png"), "4", "4", p("fit.jpg")},
         p("fit.jpg"),
         dir_ / "fit.jpg"},
        {"missing atlas",
         {"atlas", p("tex.png"), p("none.atlas"), p("cut")},
         p("none.atlas"),
         dir_ / "cut"},
        {"atlas folder is a file",
         {"atlas", p("tex.png"), p("sprites.atlas"), p("plain")},
         p("plain"),
         {}},
        {"piece blocked by a folder",
         {"atlas", p("tex.png"), p("sprites.atlas"), p("pieces")},
         "piece \"a:b\"",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run(c.args);
        // Status 1 stands for work that failed, as against 2 for a mistaken command line.
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("kestrune-cli: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        if (!c.absent.empty()) {
            EXPECT_FALSE(fs::exists(c.absent));
        }
    }
    // Two cases use this file as a folder, and neither may have replaced or emptied it.
    EXPECT_EQ(files::read_file(dir_ / "plain"), "not a folder");
    // The piece before the blocked one stays; nothing else lands beside them.
    EXPECT_EQ(listing(dir_ / "pieces"), (std::vector<std::string>{"a-b #2.png", "a-b.png"}));
    // The blocking folder must still be there and hold nothing, so the failed piece was not put
    // inside it either.
    EXPECT_TRUE(fs::is_empty(dir_ / "pieces" / "a-b #2.png"));
}

}  // namespace
