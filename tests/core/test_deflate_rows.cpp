// The row encoder: every kind of input inflates back exactly through zlib and libdeflate, within
// the bound, whole or taken in slices, and the transparent areas of image rows cost next to
// nothing.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "image/deflate_rows.h"

namespace {

using namespace kestrune;
using Bytes = std::vector<std::uint8_t>;

Bytes noise(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

// Runs of every length from 1 to 600 (around the longest match, 258, and twice it) between
// noise bytes that differ from them.
Bytes runs_of_every_length() {
    Bytes out;
    std::mt19937 rng(7);
    for (std::size_t length = 1; length <= 600; ++length) {
        const auto byte = static_cast<std::uint8_t>(rng());
        out.insert(out.end(), length, byte);
        out.push_back(static_cast<std::uint8_t>(byte + 1));
    }
    return out;
}

// A block of noise repeated `copies` times at `period` bytes, so that matches sit at exactly that
// distance: the window's edge at 32768 and just past it.
Bytes repeated(std::size_t period, int copies, unsigned seed) {
    const Bytes block = noise(period, seed);
    Bytes out;
    for (int k = 0; k < copies; ++k) out.insert(out.end(), block.begin(), block.end());
    return out;
}

// Filtered RGBA-like rows: a sprite (a ramp with outlines) on a transparent ground, noise in
// places, rows led by their filter byte.
Bytes sprite_rows(int width, int height) {
    Bytes out;
    std::mt19937 rng(11);
    for (int y = 0; y < height; ++y) {
        out.push_back(static_cast<std::uint8_t>(y % 5));
        for (int x = 0; x < width; ++x) {
            const bool inside =
                (x - width / 2) * (x - width / 2) + (y - height / 2) * (y - height / 2) <
                width * height / 8;
            for (int k = 0; k < 4; ++k) {
                const auto ramp = static_cast<std::uint8_t>(k == 3 ? 0 : 1 + (x + y) % 3);
                out.push_back(!inside         ? 0
                              : (x % 37 == 0) ? static_cast<std::uint8_t>(rng())
                                              : ramp);
            }
        }
    }
    return out;
}

Bytes zlib_inflate(const Bytes& stream, std::size_t size) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    Bytes out(size + 1);
    z.next_in = const_cast<Bytes::value_type*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u);  // nothing after the final block
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

Bytes libdeflate_inflate(const Bytes& stream, std::size_t size) {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    Bytes out(size);
    std::size_t got = 0;
    EXPECT_EQ(
        libdeflate_deflate_decompress(d, stream.data(), stream.size(), out.data(), size, &got),
        LIBDEFLATE_SUCCESS);
    libdeflate_free_decompressor(d);
    out.resize(got);
    return out;
}

Bytes compress(const Bytes& data, std::size_t slice = deflate::default_slice) {
    Bytes out(deflate::rows_bound(data.size()));
    out.resize(deflate::compress_rows(data.data(), data.size(), out.data(), out.size(), slice));
    return out;
}

TEST(DeflateRows, EveryKindOfInputInflatesBackExactly) {
    struct Sample {
        const char* what;
        Bytes data;
    };
    const Sample samples[] = {
        {"empty", {}},
        {"one byte", {42}},
        {"shorter than a hash", {1, 2, 3, 1, 2, 3, 1}},
        {"zeros from the first byte on", Bytes(3 << 20, 0)},
        {"runs of every length", runs_of_every_length()},
        {"noise, stored", noise(1000000, 3)},
        {"matches at the window's edge", repeated(32768, 3, 4)},
        {"matches just out of reach", repeated(32769, 3, 5)},
        {"a pattern of four bytes", repeated(4, 100000, 6)},
        {"filtered sprite rows", sprite_rows(1000, 700)},
    };
    // Input taken in slices as the writer takes it, and in the smallest ones, so that the buffer
    // slides many times, inside runs and matches too, and the hash tables' positions are moved
    // back (every 32 slices: the zeros and the sprite rows pass that point).
    for (const std::size_t slice : {deflate::default_slice, std::size_t{1}}) {
        for (const Sample& sample : samples) {
            SCOPED_TRACE(::testing::Message() << sample.what << ", slices of " << slice);
            const Bytes stream = compress(sample.data, slice);
            EXPECT_LE(stream.size(), deflate::rows_bound(sample.data.size()));
            EXPECT_EQ(zlib_inflate(stream, sample.data.size()), sample.data);
            EXPECT_EQ(libdeflate_inflate(stream, sample.data.size()), sample.data);
        }
    }
}

TEST(DeflateRows, RunsAndRepeatsShrinkAndNoiseBarelyGrows) {
    EXPECT_LT(compress(Bytes(1 << 20, 0)).size(), 2000u);
    EXPECT_LT(compress(repeated(1000, 300, 8)).size(), 300000u / 50);
    const Bytes random = noise(300000, 9);
    EXPECT_LE(compress(random).size(), random.size() + random.size() / 1000 + 16);
}

}  // namespace
