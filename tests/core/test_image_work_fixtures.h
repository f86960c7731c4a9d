// Small hand-made images and files shared by the ImageWork tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "base/errors.h"
#include "image/image.h"
#include "image/png_codec.h"
#include "platform/files.h"
#include "temp_dir.h"

namespace kestrune::testing {

// Every pixel differs from every other (for sides below 255) and none is all-zero, so a pixel
// read from outside the source, or from the wrong place, shows.
inline Image numbered(int w, int h) {
    Image image(w, h, PixelFormat::RGBA);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.row(y) + x * 4;
            p[0] = static_cast<std::uint8_t>(x + 1);
            p[1] = static_cast<std::uint8_t>(y + 1);
            p[2] = static_cast<std::uint8_t>(7 * x + 3 * y);
            p[3] = static_cast<std::uint8_t>(1 + (x + 2 * y) % 255);
        }
    }
    return image;
}

inline Rgba pixel(const Image& rgba, int x, int y) {
    const std::uint8_t* p = rgba.row(y) + x * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
}

inline void set_pixel(Image& rgba, int x, int y, Rgba c) {
    std::uint8_t* p = rgba.row(y) + x * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

inline std::string describe(Rgba c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + ")";
}

// Compares an RGBA image with the colour `expected` gives for each pixel, reporting the first
// few differences only.
inline void expect_pixels(const Image& actual, int w, int h,
                          const std::function<Rgba(int, int)>& expected) {
    ASSERT_EQ(actual.format(), PixelFormat::RGBA);
    ASSERT_EQ(actual.width(), w);
    ASSERT_EQ(actual.height(), h);
    int reported = 0;
    for (int y = 0; y < h && reported < 5; ++y) {
        for (int x = 0; x < w && reported < 5; ++x) {
            const Rgba want = expected(x, y);
            const Rgba got = pixel(actual, x, y);
            if (got != want) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << describe(got)
                              << ", expected " << describe(want);
                ++reported;
            }
        }
    }
}

// Runs `action` and checks that it fails with exactly the failure class E and that the message
// holds `needle`.
template <typename E, typename F>
void expect_failure(F action, const std::string& needle) {
    try {
        action();
        ADD_FAILURE() << "no failure; expected one mentioning \"" << needle << "\"";
    } catch (const E& e) {
        EXPECT_NE(std::string(e.what()).find(needle), std::string::npos) << e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "wrong failure class: " << e.what();
    }
}

inline const Rgba kClearWhite{255, 255, 255, 0};

}  // namespace kestrune::testing
