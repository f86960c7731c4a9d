// No command of kestrune-cli replaces one of its own inputs: when an output file is an input of
// the same run, under any spelling, the command writes nothing at all, names the file and fails.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <system_error>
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

class CliInputs : public ::testing::Test {
  protected:
    // An export (textures and meshes apart, one texture without a mesh), a sprite sheet whose
    // one piece is named like its texture, and a face.
    void SetUp() override {
        for (const char* folder : {"Texture2D", "Mesh", "faces"})
            fs::create_directories(dir() / folder);
        std::uint32_t seed = 0;
        for (const char* name : {"abc_2", "hero"}) {
            const fixtures::Painting p =
                fixtures::make_painting({.width = 20, .height = 24, .pieces = 5, .seed = ++seed});
            write_png(dir() / "Texture2D" / (std::string(name) + ".png"), p.texture);
            write(dir() / "Mesh" / (std::string(name) + "-mesh.obj"), p.mesh);
        }
        write_png(dir() / "Texture2D" / "xyz.png", fixtures::make_noise(6, 4, 9));
        write(dir() / "Texture2D" / "sheet.atlas",
              "sheet.png\nsize: 20,24\nformat: RGBA8888\nhero\n  rotate: false\n  xy: 0, 0\n"
              "  size: 2, 2\n  orig: 2, 2\n  offset: 0, 0\n  index: -1\nother\n  rotate: false\n"
              "  xy: 2, 2\n  size: 2, 2\n  orig: 2, 2\n  offset: 0, 0\n  index: -1\n");
        write_png(dir() / "faces" / "1.png", fixtures::make_noise(4, 4, 3));
    }

    fs::path dir() const { return temp_.path(); }
    // In the system's own spelling, as the program names the files it refuses.
    std::string p(const std::string& relative) const {
        return files::to_utf8((dir() / files::from_utf8(relative)).make_preferred());
    }
    static void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        files::write_atomic(file, text);
    }

    // Every file under the folder with its bytes.
    std::map<std::string, std::string> contents() const {
        std::map<std::string, std::string> all;
        for (const auto& entry : fs::recursive_directory_iterator(dir())) {
            if (entry.is_regular_file())
                all[files::to_utf8(entry.path())] = files::read_file(entry.path());
        }
        return all;
    }

    kestrune::testing::TempDir temp_;
};

TEST_F(CliInputs, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
    // Other spellings of the texture: through "..", and a hard link where the system has them.
    fs::create_directories(dir() / "sub");
    std::error_code no_link;
    fs::create_hard_link(dir() / "Texture2D" / "hero.png", dir() / "linked.png", no_link);

    struct Case {
        const char* what;
        Strings args;
        std::string named;  // the input the message names
    };
    std::vector<Case> cases = {
        {"restore over its texture",
         {"restore", p("Mesh/hero-mesh.obj"), p("Texture2D/hero.png"), p("Texture2D/hero.png")},
         p("Texture2D/hero.png")},
        {"restore over its texture spelled with ..",
         {"restore", p("Mesh/hero-mesh.obj"), p("Texture2D/hero.png"),
          p("sub/../Texture2D/hero.png")},
         p("sub/../Texture2D/hero.png")},
        {"fit over its picture",
         {"fit", p("Texture2D/xyz.png"), "3", "3", p("Texture2D/xyz.png")},
         p("Texture2D/xyz.png")},
        {"atlas piece over the texture",
         {"atlas", p("Texture2D/hero.png"), p("Texture2D/sheet.atlas"), p("Texture2D")},
         p("Texture2D/hero.png")},
        {"face over the painting's texture",
         {"faces", p("Mesh/hero-mesh.obj"), p("Texture2D/hero.png"), p("Texture2D"), "--at", "0,0",
          "--name", "hero", p("faces/1.png")},
         p("Texture2D/hero-1-1.png")},
        {"export into the texture folder",
         {"export", "--group", "none", "--no-cn", p("Texture2D"), p("Texture2D"), p("Mesh")},
         p("Texture2D/abc_2.png")},
        {"copy of a texture onto itself",
         {"export", "--group", "none", "--no-cn", "--copy-unable", p("Texture2D"),
          p("Texture2D/xyz.png")},
         p("Texture2D/xyz.png")},
    };
    if (!no_link) {
        cases.push_back(
            {"restore over a hard link of its texture",
             {"restore", p("Mesh/hero-mesh.obj"), p("Texture2D/hero.png"), p("linked.png")},
             p("linked.png")});
    }
    // The face case needs a texture named like its output.
    fs::copy_file(dir() / "Texture2D" / "hero.png", dir() / "Texture2D" / "hero-1-1.png");
    cases[4].args[2] = p("Texture2D/hero-1-1.png");

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = contents();
        const auto r = kestrune::testing::run_cli(c.args, dir());
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(contents(), before);
    }
}

}  // namespace
