// The mesh reader and the painting restore: line forms, pixel rounding, placement, overlap,
// clipping, failures on bad input, meshes that would cost far more than a painting, stopping,
// and saving.
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <string>
#include <vector>

#include "static_classes/image_deal.h"
#include "test_image_work_fixtures.h"

namespace {

using namespace kestrune;
using namespace kestrune::testing;

// ---- line forms -----------------------------------------------------------------------------

TEST(MeshParse, OnlyTheThreeExactLineFormsCount) {
    struct Case {
        const char* name;
        std::string text;
        MeshLists expected;
    };
    // An empty expected value means the line is passed over without a failure. draw_pic holds
    // vertices with their minus signs dropped, tex_pos texture points in pixels, print_pos the
    // first index of each face group. The other two numbers of a group only have to be digits and
    // may be too large for an int.
    const std::vector<Case> cases = {
        {"plain vertex", "v 3 4 5\n", {{{3, 4}}, {}, {}}},
        {"minus signs vanish", "v -120 340 0\nv --7 -8 -0\n", {{{120, 340}, {7, 8}}, {}, {}}},
        {"tabs are whitespace too", "v\t1\t2\t3\n", {{{1, 2}}, {}, {}}},
        {"leading zeros", "v 007 010 0\n", {{{7, 10}}, {}, {}}},
        {"fractional vertex", "v 1.5 2 0\n", {}},
        {"two spaces", "v 1  2 0\n", {}},
        {"trailing space", "v 1 2 0 \n", {}},
        {"leading space", " v 1 2 0\n", {}},
        {"two coordinates", "v 1 2\n", {}},
        {"capital letter", "V 1 2 0\n", {}},
        {"minus after digits", "v 1- 2 0\n", {}},
        {"non-ASCII digit", "v \xd9\xa1 2 0\n", {}},
        {"texture coordinate", "vt 0.5 0.25\n", {{}, {{5, 75}}, {}}},
        {"vt 1 is not a texture coordinate", "vt 1 0.5\n", {}},
        {"vt 0 is not a texture coordinate", "vt 0 0.5\n", {}},
        {"vt without digits after the point", "vt 0. 0.5\n", {}},
        {"vt with a third number", "vt 0.5 0.5 0.0\n", {}},
        {"face takes the first of each group", "f 1/2/3 4/5/6 7/8/9\n", {{}, {}, {{1, 4, 7}}}},
        {"unused face numbers may be huge",
         "f 1/99999999999/3 2/5/6 3/8/99999999999\n",
         {{}, {}, {{1, 2, 3}}}},
        {"face without texture index", "f 1//1 2//2 3//3\n", {}},
        {"face with plain indexes", "f 1 2 3\n", {}},
        {"quad face", "f 1/1/1 2/2/2 3/3/3 4/4/4\n", {}},
        {"last face without a line end is lost",
         "f 1/1/1 2/2/2 3/3/3\nf 4/4/4 5/5/5 6/6/6",
         {{}, {}, {{1, 2, 3}}}},
        {"others ignored", "# made by hand\ng body\nvn 0 0 1\nusemtl a\n\n", {}},
        {"order kept within each list",
         "v 1 1 0\nvt 0.1 0.9\nv 2 2 0\nf 2/2/2 1/1/1 2/2/2\nvt 0.2 0.8\n",
         {{{1, 1}, {2, 2}}, {{1, 10}, {2, 20}}, {{2, 1, 2}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With a 10 by 100 texture, "vt 0.5 0.25" becomes 0.5 * 10 = 5 and (1 - 0.25) * 100 = 75:
        // v runs upwards while rows run down.
        const MeshLists lists = ImageWork::parse_mesh(c.text, 10, 100);
        EXPECT_EQ(lists.draw_pic, c.expected.draw_pic);
        EXPECT_EQ(lists.tex_pos, c.expected.tex_pos);
        EXPECT_EQ(lists.print_pos, c.expected.print_pos);
    }
}

TEST(MeshParse, LineEndsCrLfAndCrReadAsLf) {
    const std::string lf = "v -1 2 0\nvt 0.5 0.25\n# note\nf 1/1/1 1/1/1 1/1/1\n";
    const MeshLists expected = ImageWork::parse_mesh(lf, 8, 8);
    // Without this check the comparisons below could pass with no face recognised in any of the
    // texts.
    ASSERT_EQ(expected.print_pos.size(), 1u);
    for (const std::string& text : {std::string("v -1 2 0\r\nvt 0.5 0.25\r\n# note\r\n"
                                                "f 1/1/1 1/1/1 1/1/1\r\n"),
                                    std::string("v -1 2 0\rvt 0.5 0.25\r# note\r"
                                                "f 1/1/1 1/1/1 1/1/1\r")}) {
        const MeshLists lists = ImageWork::parse_mesh(text, 8, 8);
        EXPECT_EQ(lists.draw_pic, expected.draw_pic);
        EXPECT_EQ(lists.tex_pos, expected.tex_pos);
        EXPECT_EQ(lists.print_pos, expected.print_pos);
    }
    // "\n\r" is two line ends with an empty line between them, not one.
    EXPECT_EQ(ImageWork::parse_mesh("v 1 2 0\n\rv 3 4 0\n", 8, 8).draw_pic.size(), 2u);
}

TEST(MeshParse, PixelsRoundHalfToEven) {
    // u and v stay text, so that digits beyond a double's precision reach the parser unchanged.
    struct Case {
        std::string u;
        std::string v;
        int w, h;
        Point expected;
    };
    // x is u * w and y is (1 - v) * h, each rounded with halves to the even number. The results
    // are edges of a box, not pixel indexes, so they may equal the full size: 0.999999 * 2048 =
    // 2047.998 gives 2048.
    const std::vector<Case> cases = {
        {"0.5", "0.25", 5, 100, {2, 75}},  // 2.5 goes down to 2
        {"0.5", "0.25", 7, 100, {4, 75}},  // 3.5 goes up to 4
        {"0.125", "0.5", 4, 5, {0, 2}},    // 0.5 -> 0, (1 - 0.5) * 5 = 2.5 -> 2
        {"0.375", "0.5", 4, 3, {2, 2}},    // 1.5 -> 2 both ways
        // In double, 1 - 0.9 is a hair below 0.1: 3.4999999999999991 rounds to 3, not 4.
        {"0.0", "0.9", 1, 35, {0, 3}},
        {"0.0", "0.0", 9, 9, {0, 9}},  // v = 0 is the bottom edge
        {"0.999999", "0.999999", 2048, 2048, {2048, 0}},
        {"0.1000000000000000000000000000001", "0.5", 10, 10, {1, 5}},
        {"0." + std::string(400, '0') + "1", "0.5", 10, 10, {0, 5}},  // below the least double
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.u + " " + c.v);
        const std::string text = "vt " + c.u + " " + c.v + "\n";
        const MeshLists lists = ImageWork::parse_mesh(text, c.w, c.h);
        ASSERT_EQ(lists.tex_pos.size(), 1u);
        EXPECT_EQ(lists.tex_pos[0], c.expected);
    }
}

TEST(MeshParse, BadTextFailsClearly) {
    // One bad byte on a line that would otherwise be ignored still fails the whole text.
    expect_failure<ValueError>([] { ImageWork::parse_mesh("v 1 2 0\n\xff\n", 4, 4); }, "UTF-8");
    expect_failure<ValueError>([] { ImageWork::parse_mesh("v 99999999999 2 0\n", 4, 4); },
                               "99999999999");
    // The blank first line counts towards the reported line number.
    expect_failure<ValueError>([] { ImageWork::parse_mesh("\nv 1 -99999999999 0\n", 4, 4); },
                               "line 2");
    expect_failure<ValueError>(
        [] { ImageWork::parse_mesh("v 1 2 0\r\nv 99999999999 2 0\r\n", 4, 4); }, "line 2");
    // An oversized face index is an IndexError, whereas an oversized vertex is a ValueError.
    expect_failure<IndexError>(
        [] { ImageWork::parse_mesh("f 1/1/1 99999999999/1/1 2/2/2\n", 4, 4); }, "99999999999");
    // A huge z is never read.
    EXPECT_EQ(ImageWork::parse_mesh("v 1 2 99999999999\n", 4, 4).draw_pic.size(), 1u);
}

// ---- restore from files ---------------------------------------------------------------------

class ImageWorkRestore : public ::testing::Test {
  protected:
    fs::path put_texture(const Image& image, const std::string& name = "tex.png") {
        const fs::path path = dir_.path() / name;
        write_png(path, image);
        return path;
    }
    // The default name is used again and again within one test; each call has to replace the
    // earlier text.
    fs::path put_text(const std::string& text, const std::string& name = "mesh.obj") {
        return files::from_utf8(dir_.touch(name, text));
    }

    // GoogleTest builds a new fixture object for every test, so each test gets its own directory
    // and files do not carry over.
    TempDir dir_;
};

// Two rectangles from an 8 x 8 texture, each drawn as two triangles, on a 7 x 5 canvas:
// A: texture box (2, 2, 6, 6) to x 1..5, mesh y 1..5 (rows 0..4 after the flip);
// B: texture box (0, 1, 2, 3) to x 5..7, mesh y 3..5 (rows 0..2).
const char* const kTwoRects =
    "# two rectangles\n"
    "g painting\n"
    "v -1 1 0\nv -5 1 0\nv -5 5 0\nv -1 5 0\n"
    "v -5 3 0\nv -7 3 0\nv -7 5 0\nv -5 5 0\n"
    "vt 0.25 0.75\nvt 0.75 0.75\nvt 0.75 0.25\nvt 0.25 0.25\n"
    "vt 0.0 0.875\nvt 0.25 0.875\nvt 0.25 0.625\nvt 0.0 0.625\n"
    "f 1/1/1 2/2/2 3/3/3\nf 1/1/1 3/3/3 4/4/4\n"
    "f 5/5/5 6/6/6 7/7/7\nf 5/5/5 7/7/7 8/8/8\n";

// The canvas is as large as the greatest x and y, 7 by 5, and starts at 0, so column 0 stays
// clear. Rows count down from mesh y 5: A's top is row 0 and canvas (1, 0) shows texture (2, 2);
// B's canvas (5, 0) shows texture (0, 1).
Rgba two_rects_pixel(const Image& tex, int x, int y) {
    if (x >= 5 && y < 2) return pixel(tex, x - 5, y + 1);
    if (x >= 1 && x < 5 && y < 4) return pixel(tex, x + 1, y + 2);
    return kClearWhite;
}

TEST_F(ImageWorkRestore, PiecesLandAtTheirVertexCorners) {
    const Image tex = numbered(8, 8);
    const fs::path tex_path = put_texture(tex);
    const fs::path mesh = put_text(kTwoRects);
    // Each triangle is pasted as its whole bounding box, so the two faces of a rectangle draw the
    // same pixels twice.
    const Image painting = ImageWork::velmora_paint_restore(mesh, tex_path);
    expect_pixels(painting, 7, 5, [&](int x, int y) { return two_rects_pixel(tex, x, y); });

    // CR LF line ends give the same painting.
    std::string crlf;
    for (const char ch : std::string(kTwoRects)) crlf += ch == '\n' ? "\r\n" : std::string(1, ch);
    EXPECT_EQ(ImageWork::velmora_paint_restore(put_text(crlf, "crlf.obj"), tex_path), painting);

    // The pieces one at a time: the face's cut-out and the top-left corner it goes to.
    const SpiltOnly parts = ImageWork::spilt_only(mesh, tex_path);
    // spilt_only leaves the canvas clear and pastes nothing on it; the pieces carry the pixels.
    EXPECT_EQ(parts.image, Image::filled(7, 5, kClearWhite));
    ASSERT_EQ(parts.pieces.size(), 4u);
    // Piece numbers start at 0, so 3 is the last face, 5 7 8. Its vertices span x 5 to 7 and mesh
    // y 3 to 5, which puts the corner at column 5, row 5 - 5 = 0.
    const MeshPiece b = parts.pieces.piece(3);
    EXPECT_EQ(b.x, 5);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(b.cut, tex.crop(0, 1, 2, 3));
    EXPECT_THROW(parts.pieces.piece(4), IndexError);
}

TEST_F(ImageWorkRestore, TexturesWithoutAlphaPasteOpaque) {
    Image rgb(8, 8, PixelFormat::RGB);
    for (std::size_t i = 0; i < rgb.bytes().size(); ++i) rgb.data()[i] = static_cast<uint8_t>(i);
    const Image expected_tex = rgb.to_rgba();
    const Image painting =
        ImageWork::velmora_paint_restore(put_text(kTwoRects), put_texture(rgb, "rgb.png"));
    expect_pixels(painting, 7, 5,
                  [&](int x, int y) { return two_rects_pixel(expected_tex, x, y); });
    EXPECT_EQ(pixel(painting, 1, 0).a, 255);
}

TEST_F(ImageWorkRestore, LaterFacesWinTransparentPixelsIncluded) {
    // Texture: left half opaque red, right half transparent blue.
    Image tex = Image::filled(8, 8, Rgba{255, 0, 0, 255});
    for (int y = 0; y < 8; ++y) {
        for (int x = 4; x < 8; ++x) set_pixel(tex, x, y, Rgba{0, 0, 255, 0});
    }
    const fs::path tex_path = put_texture(tex);
    // Face "red": texture box (0, 0, 4, 4) at (0, 0); face "clear": box (4, 0, 6, 2) at (1, 1).
    const std::string lists =
        "v 0 4 0\nv 4 4 0\nv 4 0 0\nv 1 3 0\nv 3 3 0\nv 3 1 0\n"
        "vt 0.0 0.99\nvt 0.5 0.99\nvt 0.5 0.5\nvt 0.5 0.99\nvt 0.75 0.99\nvt 0.75 0.75\n";
    // The lists write the top edge as 0.99 because a texture coordinate has to begin with "0.": (1
    // - 0.99) * 8 = 0.08 rounds to row 0.
    const std::string red = "f 1/1/1 2/2/2 3/3/3\n";
    const std::string clear = "f 4/4/4 5/5/5 6/6/6\n";
    // Vertices at x 1 to 3 and mesh y 1 to 3 on a canvas 4 high give columns 1 and 2, rows 1 and
    // 2; the far edges are excluded.
    const auto in_hole = [](int x, int y) { return x >= 1 && x < 3 && y >= 1 && y < 3; };

    // A paste replaces all four channels without blending, so transparent blue cuts a hole in the
    // red.
    const Image clear_last =
        ImageWork::velmora_paint_restore(put_text(lists + red + clear), tex_path);
    expect_pixels(clear_last, 4, 4, [&](int x, int y) {
        return in_hole(x, y) ? Rgba{0, 0, 255, 0} : Rgba{255, 0, 0, 255};
    });
    const Image red_last =
        ImageWork::velmora_paint_restore(put_text(lists + clear + red), tex_path);
    EXPECT_EQ(red_last, Image::filled(4, 4, Rgba{255, 0, 0, 255}));
}

TEST_F(ImageWorkRestore, PiecesAreClippedAtTheCanvasEdge) {
    const Image tex = numbered(8, 8);
    // A 3 x 3 canvas; a 4 x 4 piece at (0, 0) and a 2 x 2 piece at (2, 2).
    const std::string mesh =
        "v 0 3 0\nv 3 3 0\nv 3 0 0\nv 2 1 0\nv 3 1 0\nv 3 0 0\n"
        "vt 0.0 0.99\nvt 0.5 0.99\nvt 0.5 0.5\nvt 0.5 0.99\nvt 0.75 0.99\nvt 0.75 0.75\n"
        "f 1/1/1 2/2/2 3/3/3\nf 4/4/4 5/5/5 6/6/6\n";
    // Piece size comes from the texture box, not from the vertices: the first face spans 3 by 3 on
    // the canvas, but its cut-out is 4 by 4 and is not scaled.
    const Image painting = ImageWork::velmora_paint_restore(put_text(mesh), put_texture(tex));
    // Of the 2 by 2 piece only the first pixel, texture (4, 0), fits on the canvas, and it lies
    // over the first piece.
    expect_pixels(painting, 3, 3, [&](int x, int y) {
        return x == 2 && y == 2 ? pixel(tex, 4, 0) : pixel(tex, x, y);
    });
}

TEST_F(ImageWorkRestore, VerticesWithoutFacesGiveAClearCanvas) {
    // Width and height come from different vertices: 3 from the first, 6 from the second, with
    // signs dropped.
    const fs::path mesh = put_text("v -3 1 0\nv -1 6 0\nvt 0.5 0.5\n");
    const Image painting = ImageWork::velmora_paint_restore(mesh, put_texture(numbered(4, 4)));
    EXPECT_EQ(painting, Image::filled(3, 6, kClearWhite));
}

TEST_F(ImageWorkRestore, ForcedReturnsTheTextureWithoutReadingTheMesh) {
    Image rgb(3, 2, PixelFormat::RGB);
    rgb.data()[4] = 9;
    const fs::path tex_path = put_texture(rgb, "rgb.png");
    // The file does not exist, so an attempt to open the mesh would fail the test.
    const fs::path no_mesh = dir_.path() / "absent.obj";
    EXPECT_EQ(ImageWork::velmora_paint_restore(no_mesh, tex_path, true), rgb);
    const SpiltOnly parts = ImageWork::spilt_only(no_mesh, tex_path, true);
    EXPECT_EQ(parts.image, rgb);
    EXPECT_EQ(parts.pieces.size(), 0u);
}

TEST_F(ImageWorkRestore, BadMeshesFailClearly) {
    const fs::path tex = put_texture(numbered(8, 8));
    const std::string v3 = "v 0 4 0\nv 4 4 0\nv 4 0 0\n";
    const std::string vt3 = "vt 0.0 0.99\nvt 0.5 0.99\nvt 0.5 0.5\n";
    struct Case {
        const char* name;
        std::string mesh;
        // expect_failure takes the class as a template argument, fixed at compile time, so the
        // table holds a number and the loop chooses the call.
        int kind;  // 0 ValueError, 1 IndexError
        std::string needle;
    };
    // Face indexes start at 1, so 0 must fail instead of reaching before the list. One index looks
    // up both the vertex and the texture list: in the last case 3 is valid for the three vertices
    // but not for the two texture coordinates.
    const std::vector<Case> cases = {
        {"no vertex line", "vt 0.5 0.5\nf 1/1/1 1/1/1 1/1/1\n", 0, "no vertices"},
        {"only malformed vertices", "v 1.5 2 0\nv 1  2 0\n", 0, "no vertices"},
        {"not UTF-8", v3 + "# caf\xe9\n", 0, "not valid UTF-8"},
        {"huge vertex", "v 99999999999 1 0\n", 0, "99999999999"},
        {"vertex beyond the canvas limit", "v 20000 1 0\n", 0, "20000"},
        {"index 0", v3 + vt3 + "f 0/1/1 2/2/2 3/3/3\n", 1, "face 1: index 0"},
        {"index past the vertices", v3 + vt3 + "f 1/1/1 2/2/2 3/3/3\nf 1/1/1 2/2/2 4/4/4\n", 1,
         "face 2: index 4"},
        // "vt 1 0.5" is not a texture coordinate, so the list is one short.
        {"index past the texture coordinates",
         v3 + "vt 0.0 0.99\nvt 1 0.5\nvt 0.5 0.5\nf 1/1/1 2/2/2 3/3/3\n", 1, "texture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path mesh = put_text(c.mesh);
        const auto restore = [&] { ImageWork::velmora_paint_restore(mesh, tex); };
        if (c.kind == 0) {
            expect_failure<ValueError>(restore, c.needle);
        } else {
            expect_failure<IndexError>(restore, c.needle);
        }
    }
    // File-level failures name the file.
    expect_failure<ValueError>([&] { ImageWork::velmora_paint_restore(put_text(""), tex); },
                               "mesh.obj");
    // 0xC0 0xAF is an overlong form of a character, which UTF-8 forbids.
    expect_failure<ValueError>([&] { ImageWork::file_analyze(8, 8, put_text("\xc0\xaf\n")); },
                               "mesh.obj");
}

// A gray PNG of zeros: a texture of the largest size in a few hundred kilobytes.
std::string blank_png(std::uint32_t w, std::uint32_t h) {
    std::string png = "\x89PNG\r\n\x1a\n";
    // A PNG chunk is the length of the data, then type and data, then a CRC over type and data but
    // not over the length. Numbers are big-endian, hence the shifts from 24 down to 0.
    const auto chunk = [&](const char* type, const std::string& data) {
        std::string body = type + data;
        for (const std::uint32_t v : {std::uint32_t(data.size())})
            for (int shift = 24; shift >= 0; shift -= 8) png += char(v >> shift);
        png += body;
        const std::uint32_t crc = libdeflate_crc32(0, body.data(), body.size());
        for (int shift = 24; shift >= 0; shift -= 8) png += char(crc >> shift);
    };
    std::string ihdr;
    for (const std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) ihdr += char(v >> shift);
    // Eight bits per sample, colour type 0 (gray), then the standard compression and filter
    // methods and no interlacing. The brace list keeps the zero bytes; a C string would stop at
    // the first one.
    ihdr += std::string{8, 0, 0, 0, 0};
    // Every row begins with a filter byte, 0 for none, which makes it w + 1 bytes long. The
    // product is taken in size_t.
    const std::string rows(std::size_t{w + 1} * h, '\0');
    libdeflate_compressor* c = libdeflate_alloc_compressor(1);
    // The bound is the worst case, so compression cannot run out of room; the stream is then cut
    // to the length actually written.
    std::string stream(libdeflate_zlib_compress_bound(c, rows.size()), '\0');
    stream.resize(
        libdeflate_zlib_compress(c, rows.data(), rows.size(), stream.data(), stream.size()));
    libdeflate_free_compressor(c);
    chunk("IHDR", ihdr);
    chunk("IDAT", stream);
    chunk("IEND", "");
    return png;
}

// Faces that each take the whole texture onto a canvas of the texture's size.
std::string full_faces(int side, int faces) {
    // The three vertices span the whole canvas and the coordinates the whole texture: 0.99999 *
    // 16384 = 16383.84 rounds to 16384, and (1 - 0.99999) * 16384 = 0.16 to 0. Each face thus adds
    // one full canvas area.
    std::string mesh = "v 0 0 0\nv " + std::to_string(side) + " 0 0\nv " + std::to_string(side) +
                       " " + std::to_string(side) +
                       " 0\nvt 0.0 0.0\nvt 0.99999 0.0\nvt 0.99999 0.99999\n";
    for (int i = 0; i < faces; ++i) mesh += "f 1/1/1 2/2/2 3/3/3\n";
    return mesh;
}

TEST_F(ImageWorkRestore, FacesCoveringTheCanvasManyTimesOverAreRefusedNamingTheMesh) {
    const fs::path small = put_texture(numbered(8, 8));
    // Sixteen times the canvas is still a painting.
    EXPECT_EQ(ImageWork::velmora_paint_restore(put_text(full_faces(8, 16)), small).width(), 8);
    struct Case {
        const char* name;
        std::string mesh;
        fs::path texture;
    };
    // The allowance is a multiple of the canvas area, not a fixed amount: 16 faces on 8 by 8 pass
    // above, 17 fail here.
    const std::vector<Case> cases = {
        {"seventeen times", full_faces(8, 17), small},
        // 545 bytes that asked for 20 cut-outs and pastes of a gigabyte each.
        {"twenty times the largest canvas", full_faces(16384, 20),
         files::from_utf8(dir_.touch("huge.png", blank_png(16384, 16384)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path mesh = put_text(c.mesh, "覆盖.obj");
        expect_failure<ValueError>([&] { ImageWork::velmora_paint_restore(mesh, c.texture); },
                                   "覆盖.obj");
    }
    // The separate cut-outs are refused alike.
    expect_failure<ValueError>([&] { ImageWork::spilt_only(put_text(full_faces(8, 17)), small); },
                               "mesh.obj");
}

TEST_F(ImageWorkRestore, ARestoreGivesUpBetweenPiecesWhenStopped) {
    const fs::path tex = put_texture(numbered(8, 8));
    const fs::path mesh = put_text(kTwoRects);
    int asked = 0;
    // True only on the third call, with four faces in the mesh, so the restore ends partway.
    const auto stop_at_third = [&] { return ++asked == 3; };
    EXPECT_THROW(ImageWork::velmora_paint_restore(mesh, tex, false, stop_at_third), RestoreStopped);
    // Exactly 3 shows that the callback is not asked again once it has said stop.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(ImageWork::velmora_paint_restore(mesh, tex, false, [] { return false; }),
              ImageWork::velmora_paint_restore(mesh, tex));
}

TEST_F(ImageWorkRestore, UnreadableFilesAreIoErrorsNamingThem) {
    const Image tex = numbered(8, 8);
    const fs::path good_tex = put_texture(tex);
    const fs::path mesh = put_text(kTwoRects);
    const std::vector<std::uint8_t> png = encode_png(tex);
    const fs::path truncated = files::from_utf8(
        dir_.touch("truncated.png", std::string(png.begin(), png.begin() + png.size() / 2)));
    const fs::path not_png = put_text("v 1 2 0\n", "text.png");
    const fs::path absent = dir_.path() / "absent.png";
    for (const fs::path& bad : {truncated, not_png, absent}) {
        SCOPED_TRACE(bad.filename().string());
        expect_failure<IoError>([&] { ImageWork::velmora_paint_restore(mesh, bad); },
                                bad.filename().string());
        // With the forced flag set the mesh is skipped, but the texture is still read and its
        // failure still reported.
        expect_failure<IoError>([&] { ImageWork::velmora_paint_restore(mesh, bad, true); },
                                bad.filename().string());
    }
    expect_failure<IoError>(
        [&] { ImageWork::velmora_paint_restore(dir_.path() / "absent.obj", good_tex); },
        "absent.obj");
}

TEST_F(ImageWorkRestore, SavesOnlyPng) {
    const Image tex = numbered(8, 8);
    const fs::path tex_path = put_texture(tex);
    const fs::path mesh = put_text(kTwoRects);
    const Image painting = ImageWork::velmora_paint_restore(mesh, tex_path);

    for (const char* name : {"out.png", "立绘.PNG", "x.Png"}) {
        SCOPED_TRACE(name);
        const fs::path target = dir_.path() / files::from_utf8(name);
        ImageWork::restore_tool_one(mesh, tex_path, target);
        // PNG is lossless, so the file read back must equal the painting exactly, alpha included.
        EXPECT_EQ(read_png(target), painting);
    }
    // Only a last suffix of .png counts. "..png" is refused although std::filesystem gives it the
    // extension .png, as nothing but a dot stands before it.
    for (const char* name : {"out.jpg", "out", "..png", "out.png.bak"}) {
        SCOPED_TRACE(name);
        const fs::path target = dir_.path() / files::from_utf8(name);
        expect_failure<ValueError>([&] { ImageWork::restore_tool_one(mesh, tex_path, target); },
                                   name);
        EXPECT_FALSE(fs::exists(target));
    }
    // A failed restore writes nothing.
    const fs::path target = dir_.path() / "failed.png";
    // The mesh has a face but no vertex line, so the restore fails before there is a painting to
    // save.
    EXPECT_THROW(
        ImageWork::restore_tool_one(put_text("f 1/1/1 1/1/1 1/1/1\n", "bad.obj"), tex_path, target),
        ValueError);
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
