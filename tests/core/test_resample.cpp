// The Lanczos resize: sizes, flat areas, no fringe at transparent edges, antialiasing when
// shrinking and a pixel-centre mapping without a half-pixel shift.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "base/errors.h"
#include "image/image.h"
#include "image/resample.h"

namespace {

using namespace kestrune;

Rgba pixel(const Image& rgba, int x, int y) {
    const std::uint8_t* p = rgba.row(y) + x * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
}

Image mirrored(const Image& rgba) {
    Image out(rgba.width(), rgba.height(), PixelFormat::RGBA);
    for (int y = 0; y < rgba.height(); ++y) {
        for (int x = 0; x < rgba.width(); ++x) {
            const Rgba p = pixel(rgba, rgba.width() - 1 - x, y);
            std::uint8_t* q = out.row(y) + x * 4;
            q[0] = p.r;
            q[1] = p.g;
            q[2] = p.b;
            q[3] = p.a;
        }
    }
    return out;
}

const std::vector<std::pair<int, int>> target_sizes = {{1, 1},  {3, 2},   {7, 5},   {13, 11},
                                                       {20, 3}, {41, 29}, {100, 80}};

TEST(ResampleLanczos, SizesAndTrivialTargets) {
    const Image src = Image::filled(20, 10, Rgba{1, 2, 3, 4});
    for (const auto& [w, h] : target_sizes) {
        const Image out = resize_lanczos(src, w, h);
        EXPECT_EQ(out.width(), w);
        EXPECT_EQ(out.height(), h);
        EXPECT_EQ(out.format(), PixelFormat::RGBA);
    }
    for (const auto& [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
        const Image out = resize_lanczos(src, w, h);
        EXPECT_EQ(out.width(), 0);
        EXPECT_EQ(out.height(), 0);
    }
    EXPECT_THROW(resize_lanczos(src, 16385, 1), ValueError);
    EXPECT_THROW(resize_lanczos(src, -1, 3), ValueError);
    EXPECT_THROW(resize_lanczos(Image(0, 0, PixelFormat::RGBA), 3, 3), ValueError);

    std::mt19937 rng(1);
    Image noise(9, 7, PixelFormat::RGBA);
    for (auto& b : noise.bytes()) b = static_cast<std::uint8_t>(rng());
    EXPECT_EQ(resize_lanczos(noise, 9, 7), noise);
}

TEST(ResampleLanczos, FlatImageStaysFlat) {
    const std::vector<Rgba> colours = {
        {10, 200, 30, 255}, {10, 200, 30, 128}, {255, 255, 255, 1}, {0, 0, 0, 0}, {7, 8, 9, 254}};
    for (const Rgba& colour : colours) {
        const Image src = Image::filled(17, 9, colour);
        for (const auto& [w, h] : target_sizes) {
            SCOPED_TRACE(::testing::Message()
                         << w << "x" << h << " of " << int(colour.r) << "," << int(colour.a));
            const Image out = resize_lanczos(src, w, h);
            const Rgba expected = colour.a == 0 ? Rgba{} : colour;
            EXPECT_EQ(out, Image::filled(w, h, expected));
        }
    }
}

TEST(ResampleLanczos, ColourDoesNotBleedFromTransparentPixels) {
    // Opaque red on the left, transparent white on the right: the edge fades in alpha only.
    Image src(16, 12, PixelFormat::RGBA);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool red = x < 7 || (y > 8 && x < 10);
            const Rgba p = red ? Rgba{255, 0, 0, 255} : Rgba{255, 255, 255, 0};
            std::uint8_t* q = src.row(y) + x * 4;
            q[0] = p.r;
            q[1] = p.g;
            q[2] = p.b;
            q[3] = p.a;
        }
    }
    for (const auto& [w, h] : target_sizes) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        const Image out = resize_lanczos(src, w, h);
        int partial = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Rgba p = pixel(out, x, y);
                if (p.a == 0) continue;
                partial += p.a < 255;
                EXPECT_EQ(p, (Rgba{255, 0, 0, p.a})) << "at " << x << "," << y;
            }
        }
        if (w >= 7) {
            EXPECT_GT(partial, 0) << "no partly transparent pixel was checked";
        }
    }
}

TEST(ResampleLanczos, ShrinkingAveragesFineDetail) {
    // One-pixel stripes average 127.5; a kernel not widened for shrinking would alias them into
    // dark and light bands. Near the border the cut-off kernel leans a little to one side.
    Image src(64, 8, PixelFormat::Gray);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 64; ++x) src.row(y)[x] = x % 2 ? 255 : 0;
    }
    for (int w : {16, 13, 8, 7}) {
        SCOPED_TRACE(::testing::Message() << "width " << w);
        const Image out = resize_lanczos(src, w, 2);
        const double scale = 64.0 / w;
        for (int x = 0; x < w; ++x) {
            const double centre = (x + 0.5) * scale - 0.5;
            const bool inside = centre - 3 * scale >= 0 && centre + 3 * scale <= 63;
            const Rgba p = pixel(out, x, 1);
            EXPECT_NEAR(p.r, 127.5, inside ? 1 : 16) << "at " << x;
            EXPECT_EQ(p.a, 255);
        }
    }
}

TEST(ResampleLanczos, MirroringCommutesWithResizing) {
    // A centre mapping off by half a pixel shifts the picture one way and breaks the symmetry.
    std::mt19937 rng(2);
    Image src(23, 5, PixelFormat::RGBA);
    for (auto& b : src.bytes()) b = static_cast<std::uint8_t>(rng());
    for (const auto& [w, h] : target_sizes) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        const Image a = mirrored(resize_lanczos(src, w, h));
        const Image b = resize_lanczos(mirrored(src), w, h);
        for (std::size_t i = 0; i < a.bytes().size(); ++i) {
            ASSERT_LE(std::abs(a.bytes()[i] - b.bytes()[i]), 1) << "byte " << i;
        }
    }
}

TEST(ResampleLanczos, EnlargingHitsTheSourceSamples) {
    // Tripling puts every third output centre exactly on a source centre, where Lanczos
    // passes the sample through unchanged.
    std::mt19937 rng(3);
    Image src(6, 1, PixelFormat::RGBA);
    for (int x = 0; x < 6; ++x) {
        std::uint8_t* p = src.row(0) + x * 4;
        p[0] = p[1] = p[2] = static_cast<std::uint8_t>(rng());
        p[3] = 255;
    }
    const Image out = resize_lanczos(src, 18, 1);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(pixel(out, 3 * x + 1, 0), pixel(src, x, 0)) << x;
}

// The exact output, pinned by a hash of its bytes: faster loops must not change one rounding.
// Noise with every alpha, fully transparent rows and columns included (the resize may skip
// them), shrunk, enlarged and both at once.
TEST(ResampleLanczos, OutputIsPinnedBitForBit) {
    std::mt19937 rng(4);
    Image src(211, 137, PixelFormat::RGBA);
    for (auto& b : src.bytes()) b = static_cast<std::uint8_t>(rng());
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            if (y < 9 || y % 17 == 0 || x > 190 || (x > 40 && x < 60)) src.row(y)[x * 4 + 3] = 0;
        }
    }
    const auto fnv = [](const Image& image) {
        std::uint64_t h = 14695981039346656037ull;
        for (const std::uint8_t b : image.bytes()) h = (h ^ b) * 1099511628211ull;
        return h;
    };
    struct Case {
        int w, h;
        std::uint64_t hash;
    };
    const Case cases[] = {{40, 25, 0xef2452daebeb266dull},
                          {13, 290, 0xe6508562aca8d6dfull},
                          {500, 300, 0x37757adfcda78bdaull},
                          {211, 20, 0xbc849109bd95c3fdull},
                          {7, 137, 0xe533d07cb48cc886ull}};
    for (const Case& c : cases) {
        EXPECT_EQ(fnv(resize_lanczos(src, c.w, c.h)), c.hash) << c.w << "x" << c.h;
    }
}

}  // namespace
