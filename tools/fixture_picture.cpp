// The procedural picture and noise of the painting fixtures, and the texture pixel formats as a
// writer makes them and a reader sees them. Integer arithmetic and mt19937 only, so every
// platform makes the same bytes.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "painting_fixture.h"

namespace kestrune::fixtures {

namespace {

using Rng = std::mt19937;

// Draws seeded test images and converts them between pixel formats. make_picture() paints a
// gradient with discs, a transparent border and grain; make_noise() fills the channels with random
// bytes. convert_to() stores an RGBA image in another format, and seen_as_rgba() gives the RGBA a
// reader gets back from it; both use the same luma and colour cube. The number and order of random
// draws decide the bytes for a seed, so changing either changes the images.
struct Disc {
    int cx = 0, cy = 0, r = 0;
    Rgba colour;  // alpha 0 punches a hole
};

std::uint8_t byte(std::uint32_t v, int shift) {
    return static_cast<std::uint8_t>(v >> shift & 0xff);
}

Rgba random_colour(Rng& rng, std::uint8_t alpha) {
    const std::uint32_t v = rng();
    return Rgba{byte(v, 0), byte(v, 8), byte(v, 16), alpha};
}

// Blends from a at t = 0 to b at t = range, rounding down; range must not be 0.
std::uint8_t mix(std::uint8_t a, std::uint8_t b, int t, int range) {
    return static_cast<std::uint8_t>((a * (range - t) + b * t) / range);
}

std::uint8_t clamp_byte(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// Gives 3 to 7 discs with centres inside the picture and radii from 1 to max_r.
std::vector<Disc> random_discs(Rng& rng, int width, int height) {
    const int count = 3 + static_cast<int>(rng() % 5);
    const int max_r = std::max(1, std::min(width, height) / 3);
    std::vector<Disc> discs;
    for (int i = 0; i < count; ++i) {
        Disc d;
        d.cx = static_cast<int>(rng() % static_cast<std::uint32_t>(width));
        d.cy = static_cast<int>(rng() % static_cast<std::uint32_t>(height));
        d.r = 1 + static_cast<int>(rng() % static_cast<std::uint32_t>(max_r));
        switch (rng() % 3) {
            case 0:
                d.colour = random_colour(rng, 255);
                break;
            case 1:
                // Alpha from 96 to 223, drawn before the colour, since arguments are evaluated
                // before the function's body runs.
                d.colour = random_colour(rng, static_cast<std::uint8_t>(96 + rng() % 128));
                break;
            default:
                d.colour = random_colour(rng, 0);
        }
        discs.push_back(d);
    }
    return discs;
}

// Transparent within `margin` of the edge, then a ramp of the same width up to opaque.
int border_alpha(int x, int y, int width, int height, int margin) {
    // The distance to the nearest edge, 0 on the edge itself. With margin 4, d = 3 gives 0, d = 4
    // gives 51, d = 7 gives 204 and d = 8 gives 255.
    const int d = std::min({x, y, width - 1 - x, height - 1 - y});
    if (d < margin) return 0;
    if (d < 2 * margin) return (d - margin + 1) * 255 / (margin + 1);
    return 255;
}

std::uint8_t luma(const std::uint8_t* p) {
    // The weights add up to 256 and the 128 rounds to nearest, so white gives 65408 >> 8 = 255 and
    // still fits the byte.
    return static_cast<std::uint8_t>((77 * p[0] + 150 * p[1] + 29 * p[2] + 128) >> 8);
}

// Four levels a channel: 0, 85, 170, 255.
int level(std::uint8_t v) {
    // Rounds to the nearest level: 42 gives 0, 43 gives 1, 255 gives 3.
    return (v + 42) / 85;
}

// Packs two bits a channel, red highest and alpha lowest: opaque red gives 3 << 6 | 3 = 195.
int cube_index(const std::uint8_t* p) {
    return level(p[0]) << 6 | level(p[1]) << 4 | level(p[2]) << 2 | level(p[3]);
}

// The inverse of cube_index(): entry 195 is opaque red again.
std::vector<Rgba> cube_palette() {
    std::vector<Rgba> entries(256);
    for (int i = 0; i < 256; ++i) {
        const auto at = [&](int shift) { return static_cast<std::uint8_t>((i >> shift & 3) * 85); };
        entries[i] = Rgba{at(6), at(4), at(2), at(0)};
    }
    return entries;
}

}  // namespace

Image make_picture(int width, int height, std::uint32_t seed) {
    Rng rng(seed);
    Image picture(width, height, PixelFormat::RGBA);
    // Must come before random_discs(), which takes remainders by width and height.
    if (picture.empty()) return picture;
    const Rgba top = random_colour(rng, 255);
    const Rgba bottom = random_colour(rng, 255);
    const std::vector<Disc> discs = random_discs(rng, width, height);
    const int margin = std::max(1, std::min(width, height) / 16);
    // At least 1, so that mix() does not divide by zero in a picture one pixel high or wide.
    const int rows = std::max(1, height - 1);
    const int cols = std::max(1, width - 1);

    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = picture.row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            Rgba c{mix(top.r, bottom.r, y, rows), mix(top.g, bottom.g, y, rows),
                   mix(top.b, bottom.b, x, cols), 0};
            int alpha = border_alpha(x, y, width, height, margin);
            for (const Disc& d : discs) {
                const long dx = x - d.cx, dy = y - d.cy;
                if (dx * dx + dy * dy > static_cast<long>(d.r) * d.r) continue;
                c = Rgba{d.colour.r, d.colour.g, d.colour.b, 0};
                // A later disc replaces the colour, but alpha only goes down, so holes and the
                // border stay transparent under it.
                alpha = std::min<int>(alpha, d.colour.a);
            }
            // One draw a pixel, split into three base-7 digits that shift the channels by -3 to 3:
            // grain 100 gives -1, -3 and -1.
            const std::uint32_t grain = rng();
            p[0] = clamp_byte(c.r + static_cast<int>(grain % 7) - 3);
            p[1] = clamp_byte(c.g + static_cast<int>(grain / 7 % 7) - 3);
            p[2] = clamp_byte(c.b + static_cast<int>(grain / 49 % 7) - 3);
            p[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    return picture;
}

Image make_noise(int width, int height, std::uint32_t seed) {
    Rng rng(seed);
    Image noise(width, height, PixelFormat::RGBA);
    for (std::size_t i = 0; i + 4 <= noise.bytes().size(); i += 4) {
        const std::uint32_t v = rng();
        for (int k = 0; k < 4; ++k) noise.data()[i + k] = byte(v, 8 * k);
    }
    return noise;
}

// Expects RGBA input and walks both buffers as one run of pixels, so it relies on rows without
// padding.
Image convert_to(const Image& rgba, PixelFormat format) {
    if (format == PixelFormat::RGBA) return rgba;
    Image out(rgba.width(), rgba.height(), format);
    const std::uint8_t* src = rgba.data();
    std::uint8_t* dst = out.data();
    const std::size_t pixels = static_cast<std::size_t>(rgba.width()) * rgba.height();
    for (std::size_t i = 0; i < pixels; ++i, src += 4) {
        switch (format) {
            case PixelFormat::Gray:
                *dst++ = luma(src);
                break;
            case PixelFormat::GrayAlpha:
                *dst++ = luma(src);
                *dst++ = src[3];
                break;
            case PixelFormat::RGB:
                dst = std::copy(src, src + 3, dst);
                break;
            case PixelFormat::Palette:
                *dst++ = static_cast<std::uint8_t>(cube_index(src));
                break;
            case PixelFormat::RGBA:
                break;
        }
    }
    if (format == PixelFormat::Palette) out.set_palette(cube_palette());
    return out;
}

Image seen_as_rgba(const Image& rgba, PixelFormat format) {
    Image out = rgba;
    const std::vector<Rgba> palette = cube_palette();
    for (std::size_t i = 0; i + 4 <= out.bytes().size(); i += 4) {
        std::uint8_t* p = out.data() + i;
        switch (format) {
            case PixelFormat::Gray:
            case PixelFormat::GrayAlpha:
                p[0] = p[1] = p[2] = luma(p);
                // Gray stores no alpha and so reads as opaque, while GrayAlpha keeps its own.
                if (format == PixelFormat::Gray) p[3] = 255;
                break;
            case PixelFormat::RGB:
                p[3] = 255;
                break;
            case PixelFormat::Palette: {
                const Rgba e = palette[cube_index(p)];
                p[0] = e.r, p[1] = e.g, p[2] = e.b, p[3] = e.a;
                break;
            }
            case PixelFormat::RGBA:
                break;
        }
    }
    return out;
}

}  // namespace kestrune::fixtures
