// Restores of generated paintings against their ground truth: every texture pixel format, CR LF
// meshes, overlapping and spilling pieces, meshes without faces or without vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "image/png_codec.h"
#include "painting_fixture.h"
#include "static_classes/image_deal.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using namespace kestrune::fixtures;
using kestrune::testing::TempDir;

std::string pixel_text(const Image& rgba, int x, int y) {
    const std::uint8_t* p = rgba.row(y) + 4 * x;
    std::ostringstream out;
    out << "(" << +p[0] << "," << +p[1] << "," << +p[2] << "," << +p[3] << ")";
    return out.str();
}

// Equal RGBA images, or the first pixel where they differ.
::testing::AssertionResult same_rgba(const Image& actual, const Image& expected) {
    // Format and size come first because the loop below reads 4 bytes per pixel and takes its
    // bounds from the actual image for both. The format of the expected image is not checked, so
    // callers have to pass RGBA.
    if (actual.format() != PixelFormat::RGBA) {
        return ::testing::AssertionFailure() << "the result is not RGBA";
    }
    if (actual.width() != expected.width() || actual.height() != expected.height()) {
        return ::testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << ", expected "
               << expected.width() << "x" << expected.height();
    }
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            // Compares all four bytes, so the hidden colour of a fully transparent pixel counts as
            // well as its alpha.
            if (!std::equal(actual.row(y) + 4 * x, actual.row(y) + 4 * x + 4,
                            expected.row(y) + 4 * x)) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << pixel_text(actual, x, y)
                       << ", expected " << pixel_text(expected, x, y);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

Image transparent_canvas(int width, int height) {
    Image canvas(width, height, PixelFormat::RGBA);
    // Sets the three colour bytes and leaves alpha as the constructor made it: in a 2 x 1 canvas
    // bytes 0 to 2 and 4 to 6 become 255, while bytes 3 and 7 are untouched.
    for (std::size_t i = 0; i < canvas.bytes().size(); i += 4)
        std::fill_n(canvas.data() + i, 3, 255);
    return canvas;
}

// The mesh text without the lines that start with `prefix`.
std::string without_lines(const std::string& mesh, std::string_view prefix) {
    std::string out;
    std::size_t pos = 0;
    while (pos < mesh.size()) {
        // The end is one past the newline, so a kept line keeps its ending, CR LF included. The
        // text has to finish with a newline, since the step to the next line comes from finding
        // one.
        const std::size_t end = mesh.find('\n', pos) + 1;
        const std::string_view line(mesh.data() + pos, end - pos);
        if (!line.starts_with(prefix)) out += line;
        pos = end;
    }
    return out;
}

// Restores through both roads, in memory and written to a file, against the ground truth.
void expect_restores(const Painting& painting) {
    TempDir dir;
    const PaintingFiles files = write_painting(painting, dir.path());
    EXPECT_TRUE(
        same_rgba(ImageWork::velmora_paint_restore(files.mesh, files.texture), painting.expected));
    const fs::path out = dir.path() / "restored.png";
    ImageWork::restore_tool_one(files.mesh, files.texture, out);
    EXPECT_TRUE(same_rgba(read_png(out).to_rgba(), painting.expected));
}

TEST(ImageWorkRoundTrip, GeneratedPaintings) {
    struct Case {
        const char* name;
        PaintingOptions options;
    };
    // Designated initialisers must keep the order in which the fields are declared, and a field
    // left out takes its default. "slivers" asks for 400 pieces on 40 x 30 = 1200 pixels, three
    // pixels a piece on average.
    const std::vector<Case> cases = {
        {"rgba", {.width = 60, .height = 80, .pieces = 12, .seed = 1}},
        {"rgb", {.width = 60, .height = 80, .pieces = 12, .seed = 2, .format = PixelFormat::RGB}},
        {"gray", {.width = 60, .height = 80, .pieces = 12, .seed = 3, .format = PixelFormat::Gray}},
        {"gray alpha",
         {.width = 60, .height = 80, .pieces = 12, .seed = 4, .format = PixelFormat::GrayAlpha}},
        {"palette",
         {.width = 60, .height = 80, .pieces = 12, .seed = 5, .format = PixelFormat::Palette}},
        {"rgba crlf",
         {.width = 70, .height = 50, .pieces = 9, .seed = 6, .line_end = LineEnd::CRLF}},
        {"palette crlf",
         {.width = 50,
          .height = 70,
          .pieces = 9,
          .seed = 7,
          .format = PixelFormat::Palette,
          .line_end = LineEnd::CRLF}},
        {"clear texture", {.width = 64, .height = 64, .pieces = 10, .seed = 8, .noise = false}},
        {"one piece", {.width = 33, .height = 17, .pieces = 1, .seed = 9}},
        {"slivers", {.width = 40, .height = 30, .pieces = 400, .seed = 10}},
        {"roomy texture",
         {.width = 90, .height = 60, .pieces = 20, .texture_size = 512, .seed = 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_restores(make_painting(c.options));
    }
}

// The ground truth itself: each rectangle shows its part of the picture, so the round trips above
// compare against the picture and not against a copy of the restore's own mistakes.
TEST(ImageWorkRoundTrip, GroundTruthShowsThePicture) {
    const Painting p = make_painting({.width = 80, .height = 60, .pieces = 15, .seed = 12});
    // The expected image begins at the topmost rectangle, not at the picture's first row, so top
    // is the smallest q.y. With a top of 4, picture row 10 is compared with expected row 6;
    // columns are not shifted.
    int top = p.height;
    for (const Quad& q : p.quads) top = std::min(top, q.y);
    for (const Quad& q : p.quads) {
        for (int y = q.y; y < q.y + q.h; ++y) {
            const std::uint8_t* want = p.picture.row(y) + 4 * q.x;
            ASSERT_TRUE(std::equal(want, want + 4 * q.w, p.expected.row(y - top) + 4 * q.x));
        }
    }
}

TEST(ImageWorkRoundTrip, PlacedRectangles) {
    // Noise with a fully transparent corner block, whose colours stay in place.
    Image texture = make_noise(64, 64, 13);
    // Clears alpha alone, so the block keeps its noise colours and a restore that drops the colour
    // of clear pixels fails the comparison.
    for (int y = 48; y < 64; ++y) {
        for (int x = 48; x < 64; ++x) texture.row(y)[4 * x + 3] = 0;
    }
    struct Case {
        const char* name;
        int width, height;
        std::vector<Quad> quads;
    };
    // List order is drawing order: the first two cases hold the same rectangles in both orders,
    // and their shared pixels, 12 to 23 each way, change owner. The third takes exactly the
    // transparent block at 48, 48. In the fourth a 20 x 20 region placed at 20, 20 on a 30 x 30
    // canvas has room for 10 columns and 10 rows. In the fifth a 10 x 10 region fills a quarter of
    // its 20 x 20 rectangle.
    const std::vector<Case> cases = {
        {"the later face wins",
         40,
         40,
         {{0, 0, 24, 24, 0, 0, 24, 24}, {12, 12, 24, 24, 30, 0, 24, 24}}},
        {"the earlier face loses to a later one",
         40,
         40,
         {{12, 12, 24, 24, 30, 0, 24, 24}, {0, 0, 24, 24, 0, 0, 24, 24}}},
        {"a later transparent face replaces what lies under it",
         40,
         40,
         {{0, 0, 24, 24, 0, 0, 24, 24}, {8, 8, 16, 16, 48, 48, 16, 16}}},
        {"a region larger than its rectangle is clipped at the canvas edge",
         30,
         30,
         {{0, 0, 30, 30, 0, 0, 30, 30}, {20, 20, 10, 10, 40, 30, 20, 20}}},
        {"a region smaller than its rectangle leaves the rest clear",
         30,
         20,
         {{0, 0, 20, 20, 0, 0, 10, 10}, {20, 0, 10, 20, 20, 0, 10, 20}}},
        {"regions on every edge of the texture",
         48,
         16,
         {{0, 0, 16, 16, 48, 0, 16, 16},
          {16, 0, 16, 16, 0, 48, 16, 16},
          {32, 0, 16, 16, 0, 0, 16, 16}}},
        {"one-pixel rectangles", 3, 2, {{0, 0, 1, 1, 63, 63, 1, 1}, {2, 1, 1, 1, 0, 0, 1, 1}}},
        {"rectangles away from the picture's corner", 40, 40, {{10, 20, 5, 5, 3, 3, 5, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_restores(assemble(c.width, c.height, c.quads, texture, PixelFormat::RGBA));
    }
}

TEST(ImageWorkRoundTrip, VerticesWithoutFacesGiveAClearCanvas) {
    Painting p = make_painting({.width = 50, .height = 40, .pieces = 8, .seed = 14});
    // The vertices stay and still fix the size of the canvas. p.expected keeps its old pixels, so
    // just its width and height are used below.
    p.mesh = without_lines(p.mesh, "f ");
    TempDir dir;
    const PaintingFiles files = write_painting(p, dir.path());
    EXPECT_TRUE(same_rgba(ImageWork::velmora_paint_restore(files.mesh, files.texture),
                          transparent_canvas(p.expected.width(), p.expected.height())));
}

TEST(ImageWorkRoundTrip, NoVerticesIsAValueError) {
    Painting p = make_painting({.width = 50, .height = 40, .pieces = 8, .seed = 15});
    // The space in the prefix matters: "v " takes out the vertices and leaves the "vt " lines in
    // place.
    p.mesh = without_lines(p.mesh, "v ");
    TempDir dir;
    const PaintingFiles files = write_painting(p, dir.path());
    EXPECT_THROW(ImageWork::velmora_paint_restore(files.mesh, files.texture), ValueError);
    const fs::path out = dir.path() / "restored.png";
    EXPECT_THROW(ImageWork::restore_tool_one(files.mesh, files.texture, out), ValueError);
    // A failed restore must leave no file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(out));
}

// Six decimals read back as the very pixel they were written for, edges included (1 is written
// 0.999999), on every power-of-two side up to 4096 and a few others.
TEST(ImageWorkRoundTrip, TextureCoordinatesReadBackAsTheirPixel) {
    std::vector<int> sides = {3, 5, 7, 100, 1000, 1500, 2047, 4095};
    for (int side = 1; side <= 4096; side *= 2) sides.push_back(side);
    for (const int side : sides) {
        SCOPED_TRACE(side);
        std::string text;
        // px runs up to side itself, so both edges, 0 and 1, are written. The second coordinate is
        // written from the opposite end, since v counts from the bottom and pixel rows from the
        // top: with side 4, px 1 is written as 0.25 and 0.75 and has to read back as (1, 1).
        for (int px = 0; px <= side; ++px) {
            text += "vt " + coordinate_text(double(px) / side) + " " +
                    coordinate_text(double(side - px) / side) + "\n";
        }
        // With side 4 the far edge reads as 0.999999 * 4 = 3.999996 and has to give 4, so the
        // reader must round to the nearest pixel; cutting off the fraction would give 3. Even at
        // 4096 the pixels are about 0.000244 apart, far more than the error of six decimals.
        const MeshLists lists = ImageWork::parse_mesh(text, side, side);
        ASSERT_EQ(lists.tex_pos.size(), static_cast<std::size_t>(side) + 1);
        for (int px = 0; px <= side; ++px) {
            ASSERT_EQ(lists.tex_pos[px], (Point{px, px})) << "pixel " << px;
        }
    }
}

}  // namespace
