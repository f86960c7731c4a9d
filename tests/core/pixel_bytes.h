// Images and PNG files as plain byte vectors, for comparing pixels in the image and PNG tests.
#pragma once

#include <gtest/gtest.h>
#include <spng.h>

#include <cstdint>
#include <vector>

#include "image/image.h"

namespace kestrune::testing {

using Bytes = std::vector<std::uint8_t>;

// The image's pixels as 8-bit RGBA, row after row.
inline Bytes rgba_of(const Image& image) {
    const Image rgba = image.to_rgba();
    return Bytes(rgba.rgba_bytes().begin(), rgba.rgba_bytes().end());
}

// What libspng itself makes of a PNG file as 8-bit RGBA with tRNS applied, CRCs checked.
inline Bytes spng_rgba(const Bytes& png) {
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, png.data(), png.size());
    std::size_t size = 0;
    spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
    Bytes out(size);
    const int err = spng_decode_image(ctx, out.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    spng_ctx_free(ctx);
    EXPECT_EQ(err, 0) << spng_strerror(err);
    return out;
}

}  // namespace kestrune::testing
