// Image operations: conversion to RGBA, crop, plain paste, the quarter turn and the size limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "base/errors.h"
#include "image/image.h"
#include "pixel_bytes.h"

namespace {

using namespace kestrune;
using kestrune::testing::Bytes;
using kestrune::testing::rgba_of;

// Builds an image from samples given row by row with the channels side by side. Their number must
// be width x height x channels, 6 for a 2x1 RGB image, because std::copy writes as many as it is
// given.
Image make(int w, int h, PixelFormat format, Bytes samples) {
    Image image(w, h, format);
    EXPECT_EQ(samples.size(), image.bytes().size());
    std::copy(samples.begin(), samples.end(), image.data());
    return image;
}

// Every pixel differs from every other, and a few are fully transparent.
Image numbered(int w, int h) {
    Image image(w, h, PixelFormat::RGBA);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.row(y) + x * 4;
            // Counting from 1 keeps red and green above zero, so even a transparent pixel here
            // differs from the zeros that a crop puts outside the source.
            p[0] = static_cast<std::uint8_t>(x + 1);
            p[1] = static_cast<std::uint8_t>(y + 1);
            p[2] = static_cast<std::uint8_t>(10 * x + y);
            // Alpha is 0 where x + y is a multiple of 3: at (0,0) and (2,1) in a 3x2 image. The
            // colour under it stays, so code that drops the colour of transparent pixels is
            // caught.
            p[3] = (x + y) % 3 == 0 ? 0 : 200;
        }
    }
    return image;
}

// Reads four bytes per pixel, so the image must be RGBA. The position is not checked here; callers
// stay within the image.
Rgba pixel(const Image& rgba, int x, int y) {
    const std::uint8_t* p = rgba.row(y) + x * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
}

// Each case pairs an image with the RGBA bytes it must convert to. The alpha channel fetched by
// itself is then held against the same bytes.
TEST(ImageConvert, EachFormatToRgbaAndAlpha) {
    struct Case {
        const char* name;
        Image image;
        Bytes rgba;
    };
    // The key matches exactly: the sample 200 turns transparent but keeps its colour, and its
    // neighbour 201 stays opaque.
    Image gray_key = make(3, 1, PixelFormat::Gray, {7, 200, 201});
    gray_key.set_colour_key(ColourKey{200, 0, 0});
    Image rgb_key = make(2, 1, PixelFormat::RGB, {1, 2, 3, 4, 5, 6});
    rgb_key.set_colour_key(ColourKey{4, 5, 6});
    // Both pixels share two of their three channels with the key, so comparing fewer than three
    // would wrongly make one transparent.
    Image rgb_near_key = make(2, 1, PixelFormat::RGB, {4, 5, 7, 4, 6, 6});
    rgb_near_key.set_colour_key(ColourKey{4, 5, 6});
    // The samples are indices into the palette set on the next line, which has two entries, so
    // index 2 has none.
    Image palette = make(3, 1, PixelFormat::Palette, {1, 0, 2});
    palette.set_palette({{10, 20, 30, 40}, {50, 60, 70, 255}});

    const std::vector<Case> cases = {
        {"gray", make(2, 1, PixelFormat::Gray, {7, 200}), {7, 7, 7, 255, 200, 200, 200, 255}},
        {"gray key", gray_key, {7, 7, 7, 255, 200, 200, 200, 0, 201, 201, 201, 255}},
        {"gray alpha",
         make(2, 1, PixelFormat::GrayAlpha, {7, 9, 200, 0}),
         {7, 7, 7, 9, 200, 200, 200, 0}},
        {"rgb", make(1, 1, PixelFormat::RGB, {1, 2, 3}), {1, 2, 3, 255}},
        {"rgb key", rgb_key, {1, 2, 3, 255, 4, 5, 6, 0}},
        {"rgb key matches all three", rgb_near_key, {4, 5, 7, 255, 4, 6, 6, 255}},
        {"rgba", make(1, 1, PixelFormat::RGBA, {1, 2, 3, 4}), {1, 2, 3, 4}},
        // Index 2 lies past the palette: opaque black.
        {"palette with alpha", palette, {50, 60, 70, 255, 10, 20, 30, 40, 0, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Image rgba = c.image.to_rgba();
        EXPECT_EQ(rgba.format(), PixelFormat::RGBA);
        EXPECT_EQ(rgba_of(c.image), c.rgba);
        const Image alpha = c.image.alpha();
        // The loop below takes one byte for each pixel, which holds only for Gray, so another
        // format ends the test here.
        ASSERT_EQ(alpha.format(), PixelFormat::Gray);
        for (std::size_t i = 0; i < alpha.bytes().size(); ++i) {
            // Byte i of the alpha image belongs to pixel i, whose alpha is the fourth of its RGBA
            // bytes: for i = 1 that is byte 7.
            EXPECT_EQ(alpha.bytes()[i], c.rgba[i * 4 + 3]);
        }
    }
}

TEST(ImageConvert, ColourKeyBelongsToGrayAndRgb) {
    Image gray(1, 1, PixelFormat::Gray);
    // For Gray the first value counts and is stored in all three places, so {9, 1, 2} reads back
    // as {9, 9, 9}.
    gray.set_colour_key(ColourKey{9, 1, 2});
    EXPECT_EQ(gray.colour_key(), (ColourKey{9, 9, 9}));
    for (PixelFormat f : {PixelFormat::GrayAlpha, PixelFormat::RGBA, PixelFormat::Palette}) {
        Image image(1, 1, f);
        EXPECT_THROW(image.set_colour_key(ColourKey{}), ValueError);
    }
    // rgba_bytes() does not convert: on an image that is not RGBA it throws, so to_rgba() has to
    // come first.
    EXPECT_THROW(Image(1, 1, PixelFormat::Gray).rgba_bytes(), ValueError);
    Image palette(1, 1, PixelFormat::Palette);
    // One entry more than an index of one byte can reach, which is 0 to 255.
    EXPECT_THROW(palette.set_palette(std::vector<Rgba>(257)), ValueError);
}

TEST(ImageFilled, EveryPixelIsTheColour) {
    // White with alpha 0: the colour must be stored as given even though the pixel is invisible.
    const Image image = Image::filled(3, 2, Rgba{255, 255, 255, 0});
    EXPECT_EQ(image.format(), PixelFormat::RGBA);
    Bytes expected;
    for (int i = 0; i < 6; ++i) expected.insert(expected.end(), {255, 255, 255, 0});
    EXPECT_EQ(rgba_of(image), expected);
}

TEST(ImageCrop, ReadsZeroOutsideTheSource) {
    const Image src = numbered(4, 3);
    struct Case {
        // Right and bottom are exclusive, so {0, 0, 4, 3} is the whole 4x3 source.
        int left, top, right, bottom;
    };
    const std::vector<Case> boxes = {
        {1, 1, 3, 3},    // inside
        {0, 0, 4, 3},    // the whole image
        {-1, -2, 2, 2},  // over the top-left corner
        {2, 1, 6, 5},    // over the bottom-right corner
        {-3, 1, 7, 2},   // wider than the source
        {10, 10, 12, 11}, {-5, -5, -1, -1},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(::testing::Message()
                     << b.left << "," << b.top << "," << b.right << "," << b.bottom);
        const Image out = src.crop(b.left, b.top, b.right, b.bottom);
        // The result has the size of the box, not of its overlap with the source: {-1, -2, 2, 2}
        // gives 3x4. These are ASSERTs because the loops below rely on the size.
        ASSERT_EQ(out.width(), b.right - b.left);
        ASSERT_EQ(out.height(), b.bottom - b.top);
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) {
                // Maps an output pixel back to the source. For the box {-1, -2, 2, 2}, output
                // (0,0) falls on (-1,-2), outside, and output (1,2) on source pixel (0,0).
                const int sx = b.left + x, sy = b.top + y;
                const bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
                EXPECT_EQ(pixel(out, x, y), inside ? pixel(src, sx, sy) : Rgba{})
                    << "at " << x << "," << y;
            }
        }
    }
}

TEST(ImageCrop, EmptyOrInvertedBoxGivesZeroSize) {
    const Image src = numbered(4, 3);
    for (const auto& [l, t, r, b] :
         std::vector<std::array<int, 4>>{{2, 1, 2, 3}, {1, 2, 3, 2}, {3, 1, 1, 2}, {1, 3, 2, 0}}) {
        // A box that is empty or inverted in one direction loses both dimensions: {2, 1, 2, 3} is
        // two rows high, yet gives 0x0 and not 0x2.
        const Image out = src.crop(l, t, r, b);
        EXPECT_EQ(out.width(), 0);
        EXPECT_EQ(out.height(), 0);
        EXPECT_TRUE(out.bytes().empty());
    }
}

TEST(ImageCrop, KeepsFormatExceptPalette) {
    Image rgb = make(2, 1, PixelFormat::RGB, {1, 2, 3, 4, 5, 6});
    rgb.set_colour_key(ColourKey{4, 5, 6});
    // Takes the second pixel and one column past the right edge. The added pixel is zero in the
    // source's own format, and the colour key goes along.
    const Image rgb_out = rgb.crop(1, 0, 3, 1);
    EXPECT_EQ(rgb_out, [] {
        Image e = make(2, 1, PixelFormat::RGB, {4, 5, 6, 0, 0, 0});
        e.set_colour_key(ColourKey{4, 5, 6});
        return e;
    }());

    const Image gray = make(2, 1, PixelFormat::GrayAlpha, {9, 8, 7, 6});
    EXPECT_EQ(gray.crop(-1, 0, 1, 1), make(2, 1, PixelFormat::GrayAlpha, {0, 0, 9, 8}));

    // Entry 0 is opaque red, so an index 0 outside the source would show as red.
    Image palette = make(2, 1, PixelFormat::Palette, {1, 0});
    palette.set_palette({{255, 0, 0, 255}, {0, 0, 255, 128}});
    // The result has to be RGBA because neither palette entry is transparent black, so no index
    // could stand for the pixel outside. The first pixel is index 0 inside the source and stays
    // red.
    const Image out = palette.crop(1, 0, 3, 1);
    EXPECT_EQ(out.format(), PixelFormat::RGBA);
    EXPECT_EQ(rgba_of(out), (Bytes{255, 0, 0, 255, 0, 0, 0, 0}));
}

TEST(ImagePaste, ReplacesAllChannelsClippedAtEveryEdge) {
    const Image src = numbered(3, 2);  // holds fully transparent pixels
    // Neither the background nor the source pixels are fully opaque, so blending in place of
    // replacing would change the values compared below.
    const Rgba back{9, 9, 9, 250};
    struct Offset {
        int x, y;
    };
    // {1, 1} and {2, 0} fit inside the 5x4 target, the latter touching its right edge. {-3, 0},
    // {5, 4} and {0, -2} lie just outside and must change nothing; the others are cut at one or
    // two edges.
    const std::vector<Offset> offsets = {
        {1, 1}, {0, 0}, {-1, -1}, {3, 3}, {-2, 2}, {4, -1}, {2, 0}, {-3, 0}, {5, 4}, {0, -2},
    };
    for (const auto& o : offsets) {
        SCOPED_TRACE(::testing::Message() << "at " << o.x << "," << o.y);
        Image dest = Image::filled(5, 4, back);
        dest.paste(src, o.x, o.y);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 5; ++x) {
                // Maps a target pixel back to the source: with the offset {-1, -1}, target (0,0)
                // takes source pixel (1,1).
                const int sx = x - o.x, sy = y - o.y;
                const bool covered = sx >= 0 && sx < 3 && sy >= 0 && sy < 2;
                EXPECT_EQ(pixel(dest, x, y), covered ? pixel(src, sx, sy) : back)
                    << "pixel " << x << "," << y;
            }
        }
    }
}

TEST(ImagePaste, SourceIsReadAsRgba) {
    Image gray = make(2, 1, PixelFormat::Gray, {5, 6});
    gray.set_colour_key(ColourKey{6, 0, 0});
    Image palette = make(2, 1, PixelFormat::Palette, {0, 1});
    palette.set_palette({{1, 2, 3, 0}, {4, 5, 6, 255}});
    for (const Image* src : {&gray, &palette}) {
        Image dest = Image::filled(3, 1, Rgba{200, 200, 200, 200});
        dest.paste(*src, 1, 0);
        // The paste starts at column 1, so the first pixel keeps the background and the two
        // converted pixels follow it.
        Bytes expected{200, 200, 200, 200};
        const Bytes converted = rgba_of(*src);
        expected.insert(expected.end(), converted.begin(), converted.end());
        EXPECT_EQ(rgba_of(dest), expected);
    }
    // Only the source may have another format; a target that is not RGBA is refused.
    Image not_rgba(2, 2, PixelFormat::RGB);
    EXPECT_THROW(not_rgba.paste(gray, 0, 0), ValueError);
}

TEST(ImagePaste, OntoItself) {
    Image image = numbered(3, 2);
    const Image before = image;
    // Source and target overlap, shifted by one column. Copying from left to right in place would
    // read pixels already overwritten and spread column 0 over the row; (2,1) would then show the
    // old (0,1) and not the old (1,1).
    image.paste(image, 1, 0);
    EXPECT_EQ(pixel(image, 0, 0), pixel(before, 0, 0));
    EXPECT_EQ(pixel(image, 1, 0), pixel(before, 0, 0));
    EXPECT_EQ(pixel(image, 2, 1), pixel(before, 1, 1));
}

TEST(ImageRotate, QuarterTurnClockwiseIsAnExactTransposition) {
    // a b c        d a
    // d e f   ->   e b
    //              f c
    const Image src = make(3, 2, PixelFormat::Gray, {1, 2, 3, 4, 5, 6});
    const Image turned = src.rotate_quarter_cw();
    // The result is two wide and three high, so the samples read as the rows 4 1, 5 2 and 6 3.
    EXPECT_EQ(turned, make(2, 3, PixelFormat::Gray, {4, 1, 5, 2, 6, 3}));

    // Pixel (c, r) lands at column H - 1 - r, row c, in every format.
    const Image rgba = numbered(3, 2);
    const Image rgba_turned = rgba.rotate_quarter_cw();
    ASSERT_EQ(rgba_turned.width(), 2);
    ASSERT_EQ(rgba_turned.height(), 3);
    for (int r = 0; r < 2; ++r) {
        // With a height of 2, H - 1 - r is 1 - r: source pixel (2,0) lands at column 1, row 2.
        for (int c = 0; c < 3; ++c) EXPECT_EQ(pixel(rgba_turned, 1 - r, c), pixel(rgba, c, r));
    }

    Image palette = make(3, 2, PixelFormat::Palette, {0, 1, 0, 1, 1, 0});
    palette.set_palette({{1, 1, 1, 1}, {2, 2, 2, 2}});
    const Image palette_turned = palette.rotate_quarter_cw();
    EXPECT_EQ(palette_turned.format(), PixelFormat::Palette);
    EXPECT_EQ(palette_turned.palette(), palette.palette());
    // Turning the indices and then converting must give the same as converting first, so the turn
    // moves indices and leaves the palette alone.
    EXPECT_EQ(rgba_of(palette_turned), rgba_of(palette.to_rgba().rotate_quarter_cw()));

    // An image without pixels can be turned too: its height of 4 becomes the width.
    EXPECT_EQ(Image(0, 4, PixelFormat::RGB).rotate_quarter_cw().width(), 4);
}

TEST(ImageSize, BeyondTheLimitIsAValueErrorBeforeAllocating) {
    // Sizes whose allocation alone would fail differently (bad_alloc, length_error).
    const std::vector<std::pair<int, int>> sizes = {{16385, 1}, {1, 16385},     {-1, 5},
                                                    {5, -1},    {65536, 65536}, {INT_MAX, INT_MAX}};
    // The constructor, filled() and check_canvas_size() must refuse the same sizes. The limit
    // applies to each side, so 16385x1 fails despite its few pixels, and 65536 x 65536 is 2^32,
    // which wraps to 0 in 32 bits.
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        EXPECT_THROW(Image(w, h, PixelFormat::RGBA), ValueError);
        EXPECT_THROW(Image::filled(w, h, Rgba{}), ValueError);
        EXPECT_THROW(check_canvas_size(w, h), ValueError);
    }
    const Image small = numbered(2, 2);
    // The limit applies to the result of a crop, however small the source is.
    EXPECT_THROW(small.crop(0, 0, 16385, 1), ValueError);
    // This width does not fit an int. Wrapped around it would be -1, which looks like an inverted
    // box and would give an empty image in place of the error.
    EXPECT_THROW(small.crop(INT_MIN, 0, INT_MAX, 1), ValueError);
    // The limit itself is allowed. Only the check is called, as an RGBA image of this size would
    // take 2^30 bytes.
    EXPECT_NO_THROW(check_canvas_size(16384, 16384));
    EXPECT_NO_THROW(Image(16384, 0, PixelFormat::RGBA));

    try {
        Image(20000, 10, PixelFormat::RGBA);
        FAIL() << "no failure";
    } catch (const ValueError& e) {
        // The message must name both the size asked for and the limit, so that the user can see
        // how far off it is.
        EXPECT_NE(std::string(e.what()).find("20000x10"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("16384x16384"), std::string::npos) << e.what();
    }
}

}  // namespace
