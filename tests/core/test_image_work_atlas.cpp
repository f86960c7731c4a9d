// Atlas splitting: which records are cut, the boxes, the exact quarter turn of rotated regions,
// zeros past the texture, order and duplicates, pixel formats and failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "static_classes/image_deal.h"
#include "test_image_work_fixtures.h"

namespace {

using namespace kestrune;
using namespace kestrune::testing;

// The numbers stand as an atlas record writes them: x and y are the top-left corner on the
// texture, w and h the size of the upright piece. With rotate set, the region lies on the texture
// h wide and w high, so {10, 10, 30, 20} covers x 10 to 29 and y 10 to 39.
struct Rec {
    std::string name;
    bool rotate;
    int x, y, w, h;
};

// The defaults make a record that gets cut: orig repeats size, the offset is zero and the index is
// -1. Cases change one argument at a time to see whether the record is then skipped.
std::string text_of(const Rec& r, const std::string& offset = "0, 0",
                    const std::string& index = "-1", const std::string& indent = "  ") {
    const std::string& i = indent;
    return r.name + "\n" + i + "rotate: " + (r.rotate ? "true" : "false") + "\n" + i +
           "xy: " + std::to_string(r.x) + ", " + std::to_string(r.y) + "\n" + i +
           "size: " + std::to_string(r.w) + ", " + std::to_string(r.h) + "\n" + i +
           "orig: " + std::to_string(r.w) + ", " + std::to_string(r.h) + "\n" + i +
           "offset: " + offset + "\n" + i + "index: " + index + "\n";
}

const char* const kHeader =
    "\nsheet.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\n"
    "repeat: none\n";

// The piece a region should give, pixel by pixel from the texture: a plain region is read as it
// lies; a rotated one lies h wide and w high, and piece pixel (col, row) comes from the region's
// column row, row w - 1 - col.
Rgba expected_pixel(const Image& tex, const Rec& r, int col, int row) {
    // 0LL makes the sum long long before anything is added; with x at 2147483647 and row 1, an int
    // sum would overflow.
    const long long tx = r.rotate ? 0LL + r.x + row : 0LL + r.x + col;
    const long long ty = r.rotate ? 0LL + r.y + (r.w - 1 - col) : 0LL + r.y + row;
    // The test must come before pixel(), which indexes the row without a range check. Records here
    // have no negative corner, so the upper bounds are enough.
    if (tx >= tex.width() || ty >= tex.height()) return Rgba{0, 0, 0, 0};
    return pixel(tex, static_cast<int>(tx), static_cast<int>(ty));
}

TEST(AtlasSplit, RecordsCutAsWritten) {
    const Image tex = numbered(40, 50);
    const Rec plain{"plain", false, 2, 4, 10, 6};
    const Rec turned{"turned", true, 10, 10, 30, 20};
    // Columns 0 to 4 of this piece come from texture x 35 to 39; columns 5 to 9 lie past the
    // 40-pixel width and must be zero.
    const Rec edge{"edge", false, 35, 0, 10, 4};
    const Rec far{"far", true, 2147483647, 2147483646, 3, 2};  // box ends past INT_MAX
    const Rec first{"dup", false, 0, 0, 2, 2};
    const Rec second{"dup", true, 5, 6, 4, 3};
    struct Case {
        const char* name;
        std::string text;
        std::vector<Rec> expected;
    };
    auto crlf = [](const std::string& s, const char* end) {
        std::string out;
        for (const char ch : s) out += ch == '\n' ? std::string(end) : std::string(1, ch);
        return out;
    };
    // Replaces the first match only, and from must occur in s: on no match find returns npos and
    // replace throws std::out_of_range.
    auto swap = [](std::string s, const std::string& from, const std::string& to) {
        return s.replace(s.find(from), from.size(), to);
    };
    const std::string two = text_of(plain) + text_of(turned);
    // An empty expected list means the record is passed over without a failure. The two dup
    // records give one piece: it stands where the first was but is cut from the second's region,
    // hence {second, plain}.
    const std::vector<Case> cases = {
        {"plain box (2, 4, 12, 10)", text_of(plain), {plain}},
        {"rotated box (10, 10, 30, 40) turned upright", text_of(turned), {turned}},
        {"past the right edge reads zero", text_of(edge), {edge}},
        {"far past the edge is all zero", text_of(far), {far}},
        {"page header lines are passed over", kHeader + two, {plain, turned}},
        {"CR LF", crlf(kHeader + two, "\r\n"), {plain, turned}},
        {"lone CR", crlf(kHeader + two, "\r"), {plain, turned}},
        {"trimmed region skipped, neighbours cut",
         text_of(plain) + text_of({"trim", false, 0, 0, 4, 4}, "2, 3") + text_of(turned),
         {plain, turned}},
        {"numbered frame skipped, neighbours cut",
         text_of(plain) + text_of({"frame", false, 0, 0, 4, 4}, "0, 0", "0") + text_of(turned),
         {plain, turned}},
        {"text after -1 is not examined",
         text_of({"tail", false, 1, 1, 2, 2}, "0, 0", "-15"),
         {{"tail", false, 1, 1, 2, 2}}},
        {"four-space indent", text_of({"wide", false, 0, 0, 4, 4}, "0, 0", "-1", "    "), {}},
        {"tab indent pair counts as two whitespace",
         text_of({"tabs", false, 0, 0, 4, 4}, "0, 0", "-1", "\t\t"),
         {{"tabs", false, 0, 0, 4, 4}}},
        {"rotation as an angle", swap(text_of(plain), "rotate: false", "rotate: 90"), {}},
        {"same name: first place, last region",
         text_of(first) + text_of(plain) + text_of(second),
         {second, plain}},
        {"no records", "just some text\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AtlasPieces pieces = ImageWork::atlas_split_text(tex, c.text);
        // The loop below runs over pieces and indexes expected with the same i, so the sizes must
        // agree first; a mismatch ends the test here.
        ASSERT_EQ(pieces.size(), c.expected.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Rec& r = c.expected[i];
            SCOPED_TRACE(r.name);
            EXPECT_EQ(pieces[i].first, r.name);
            expect_pixels(pieces[i].second, r.w, r.h,
                          [&](int col, int row) { return expected_pixel(tex, r, col, row); });
        }
    }
}

TEST(AtlasSplit, RotatedTopRowIsTheLeftColumnBottomUp) {
    const Image tex = numbered(40, 50);
    const AtlasPieces pieces =
        ImageWork::atlas_split_text(tex, text_of({"turned", true, 10, 10, 30, 20}));
    ASSERT_EQ(pieces.size(), 1u);
    const Image& piece = pieces[0].second;
    // The region is 30 high on the texture from y 10, so its lowest row is 10 + 30 - 1 = 39; the
    // top row of the piece climbs column 10 from there to y 10.
    for (int col = 0; col < 30; ++col) EXPECT_EQ(pixel(piece, col, 0), pixel(tex, 10, 39 - col));
    // The opposite corner: x is 10 + 19 = 29 and y is 10 + 30 - 1 - 29 = 10.
    EXPECT_EQ(pixel(piece, 29, 19), pixel(tex, 29, 10));
}

TEST(AtlasSplit, NamesKeepTheirBytes) {
    const Image tex = numbered(8, 8);
    // The byte-order mark stays part of the first name; names may be any text.
    const std::string text = "\xEF\xBB\xBF" + text_of({"a", false, 0, 0, 1, 1}) +
                             text_of({"立绘/头像 #1", false, 1, 1, 1, 1});
    const AtlasPieces pieces = ImageWork::atlas_split_text(tex, text);
    ASSERT_EQ(pieces.size(), 2u);
    // The literal is split because a hex escape takes every hex digit that follows, and "\xBFa"
    // would read the a as part of it.
    EXPECT_EQ(pieces[0].first,
              "\xEF\xBB\xBF"
              "a");
    EXPECT_EQ(pieces[1].first, "立绘/头像 #1");
}

TEST(AtlasSplit, PiecesKeepTheTextureFormat) {
    Image gray(6, 4, PixelFormat::Gray);
    Image rgb(6, 4, PixelFormat::RGB);
    Image palette(6, 4, PixelFormat::Palette);
    // One byte per pixel, 6 * 4 = 24 of them; 10 * 23 = 230 still fits a byte, so all gray values
    // differ.
    for (int i = 0; i < 24; ++i) {
        gray.data()[i] = static_cast<std::uint8_t>(10 * i);
        palette.data()[i] = static_cast<std::uint8_t>(i % 3);
    }
    for (int i = 0; i < 72; ++i) rgb.data()[i] = static_cast<std::uint8_t>(3 * i);
    rgb.set_colour_key(ColourKey{9, 12, 15});
    palette.set_palette({{1, 2, 3, 0}, {4, 5, 6, 128}, {7, 8, 9, 255}});
    // Palette pieces come out RGBA, because the zeros read past the edge must be transparent
    // black, not palette entry 0.
    struct Case {
        const char* name;
        Image tex;
        PixelFormat format;
    };
    const std::vector<Case> cases = {{"gray", gray, PixelFormat::Gray},
                                     {"rgb with key", rgb, PixelFormat::RGB},
                                     {"palette", palette, PixelFormat::RGBA},
                                     {"rgba", numbered(6, 4), PixelFormat::RGBA}};
    // Both regions lie inside the 6 by 4 texture, so the palette case must turn to RGBA even when
    // no zero is read.
    const Rec plain{"plain", false, 1, 1, 4, 2};
    const Rec turned{"turned", true, 2, 0, 3, 4};  // 4 wide, 3 high on the texture: to x 6
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AtlasPieces pieces =
            ImageWork::atlas_split_text(c.tex, text_of(plain) + text_of(turned));
        ASSERT_EQ(pieces.size(), 2u);
        // pixel() reads four bytes per pixel, so texture and piece are both compared as RGBA; the
        // stored format is checked before that conversion.
        const Image rgba = c.tex.to_rgba();
        for (std::size_t i = 0; i < 2; ++i) {
            const Rec& r = i == 0 ? plain : turned;
            EXPECT_EQ(pieces[i].second.format(), c.format);
            expect_pixels(pieces[i].second.to_rgba(), r.w, r.h,
                          [&](int col, int row) { return expected_pixel(rgba, r, col, row); });
        }
        if (c.format == PixelFormat::RGB) {
            EXPECT_EQ(pieces[0].second.colour_key(), c.tex.colour_key());
        }
    }
}

TEST(AtlasSplit, BadInputFailsClearly) {
    const Image tex = numbered(8, 8);
    expect_failure<ValueError>(
        [&] {
            ImageWork::atlas_split_text(tex, text_of({"caf\xe9", false, 0, 0, 1, 1}));
        },
        "UTF-8");
    expect_failure<ValueError>(
        [&] {
            // Written out by hand because Rec holds int and could not carry this coordinate.
            ImageWork::atlas_split_text(tex,
                                        "big\n  rotate: false\n  xy: 99999999999, 0\n  size: 1, 1\n"
                                        "  orig: 1, 1\n  offset: 0, 0\n  index: -1\n");
        },
        "99999999999");
    expect_failure<ValueError>(
        [&] {
            ImageWork::atlas_split_text(tex, text_of({"huge", true, 0, 0, 1, 20000}));
        },
        "huge");

    TempDir dir;
    const fs::path bad =
        files::from_utf8(dir.touch("bad.atlas", "\xff\xfe" + text_of({"a", false, 0, 0, 1, 1})));
    // Here the input is a path, so the message has to name the file that could not be used.
    expect_failure<ValueError>([&] { ImageWork::atlas_split_main(tex, bad); }, "bad.atlas");
    expect_failure<IoError>([&] { ImageWork::atlas_split_main(tex, dir.path() / "gone.atlas"); },
                            "gone.atlas");
    const fs::path good =
        files::from_utf8(dir.touch("good.atlas", text_of({"a", false, 1, 2, 3, 4})));
    const AtlasPieces pieces = ImageWork::atlas_split_main(tex, good);
    ASSERT_EQ(pieces.size(), 1u);
    // crop takes corners rather than a size: right is 1 + 3 = 4 and bottom is 2 + 4 = 6.
    EXPECT_EQ(pieces[0].second, tex.crop(1, 2, 4, 6));
}

}  // namespace
