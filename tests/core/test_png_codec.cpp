// PNG reading and writing: every format round-trips, files at other bit depths and interlaced
// files read as their 8-bit equivalent, our own reader and libspng's agree on every file the
// former takes, and broken files fail with an IoError naming them. libspng's own RGBA8 decoding
// serves as the reference for what a file looks like.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/errors.h"
#include "image/image.h"
#include "image/png_codec.h"
#include "image/png_image_data.h"
#include "pixel_bytes.h"
#include "platform/files.h"
#include "png_faults.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using kestrune::testing::Bytes;
using kestrune::testing::rgba_of;
using kestrune::testing::spng_rgba;

// The samples must fill the image exactly, one byte per channel, because the copy takes its length
// from them and not from the image. A palette or colour key left out is set as empty, so an
// expected image also states that there is none.
Image make(int w, int h, PixelFormat format, const Bytes& samples, std::vector<Rgba> palette = {},
           std::optional<ColourKey> key = {}) {
    Image image(w, h, format);
    EXPECT_EQ(samples.size(), image.bytes().size());
    std::copy(samples.begin(), samples.end(), image.data());
    image.set_palette(std::move(palette));
    image.set_colour_key(key);
    return image;
}

// A PNG written sample for sample as given (16-bit samples big-endian, small depths packed),
// for the files our own writer never makes.
struct RawPng {
    // The defaults let a table row stop after the last argument it needs. A plain gray file gives
    // only size, colour type, depth, interlacing and samples, and then libspng is free to pick a
    // filter for each row.
    RawPng(std::uint32_t w, std::uint32_t h, std::uint8_t colour_type, std::uint8_t depth,
           bool interlaced = false, Bytes samples = {}, std::vector<Rgba> palette = {},
           std::optional<std::array<std::uint16_t, 3>> key = {},
           int filters = SPNG_FILTER_CHOICE_ALL)
        : w(w),
          h(h),
          colour_type(colour_type),
          depth(depth),
          interlaced(interlaced),
          samples(std::move(samples)),
          palette(std::move(palette)),
          key(key),
          filters(filters) {}

    std::uint32_t w, h;
    std::uint8_t colour_type;
    std::uint8_t depth;
    bool interlaced;
    // Rows stand in plain top-to-bottom order even for an interlaced file; splitting them into
    // passes is left to libspng.
    Bytes samples;
    std::vector<Rgba> palette;  // alpha below 255 goes into tRNS
    // The transparent colour at the file's own depth, before any scaling to 8 bits; for a gray
    // file only the first value counts.
    std::optional<std::array<std::uint16_t, 3>> key;
    int filters;  // libspng's choice among the five row filters (one alone forces it)
};

// Hands the samples to libspng in raw format, so nothing is converted on the way into the file.
// The header has to be set before the palette, transparency and image data, and finalizing writes
// the end chunk too, which makes the buffer a complete file.
Bytes encode_raw(const RawPng& p) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx, SPNG_FILTER_CHOICE, p.filters);
    spng_ihdr ihdr{
        p.w, p.h, p.depth, p.colour_type, 0, 0, static_cast<std::uint8_t>(p.interlaced ? 1 : 0)};
    EXPECT_EQ(spng_set_ihdr(ctx, &ihdr), 0);
    // Shared by the palette and the key branch below; a file uses one or the other, as tRNS means
    // something different for each colour type.
    spng_trns trns{};
    if (!p.palette.empty()) {
        spng_plte plte{};
        plte.n_entries = static_cast<std::uint32_t>(p.palette.size());
        for (std::size_t i = 0; i < p.palette.size(); ++i) {
            const Rgba& e = p.palette[i];
            plte.entries[i] = spng_plte_entry{e.r, e.g, e.b, 255};
            trns.type3_alpha[i] = e.a;
            // The count ends at the last entry that is not opaque, since PNG takes entries beyond
            // the end of tRNS as opaque. Alphas of 0, 100, 255, 255 give a count of 2, and a
            // wholly opaque palette gives 0 and so no tRNS chunk.
            if (e.a != 255) trns.n_type3_entries = static_cast<std::uint32_t>(i + 1);
        }
        spng_set_plte(ctx, &plte);
        if (trns.n_type3_entries > 0) spng_set_trns(ctx, &trns);
    }
    if (p.key) {
        // Gray and red both get the first value, so the same three numbers serve either colour
        // type: the encoder uses the gray field for a gray file and the other three for RGB.
        trns.gray = trns.red = (*p.key)[0];
        trns.green = (*p.key)[1];
        trns.blue = (*p.key)[2];
        spng_set_trns(ctx, &trns);
    }
    int err = spng_encode_image(ctx, p.samples.data(), p.samples.size(), SPNG_FMT_RAW,
                                SPNG_ENCODE_FINALIZE);
    EXPECT_EQ(err, 0) << spng_strerror(err);
    std::size_t length = 0;
    // The finished buffer passes to the caller here, so it is copied out and released with free;
    // freeing the context would not do that.
    auto* buffer = static_cast<std::uint8_t*>(spng_get_png_buffer(ctx, &length, &err));
    Bytes png(buffer, buffer + length);
    std::free(buffer);
    spng_ctx_free(ctx);
    return png;
}

// Packs one index or gray value per pixel into rows of `depth` bits, high bits first.
Bytes pack(const Bytes& values, int w, int h, int depth) {
    // Rounded up to whole bytes, as every PNG row starts on a byte: 7 pixels of 2 bits are 14 bits
    // and take 2 bytes.
    const int stride = (w * depth + 7) / 8;
    Bytes out(static_cast<std::size_t>(stride * h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int bit = x * depth;
            // With a depth of 2, pixel 5 starts at bit 10, so it goes into byte 1 shifted left by
            // 8 - 2 - 2 = 4. The depth must divide 8, so that no pixel straddles two bytes, and a
            // value must fit into it, or the OR would disturb its neighbours.
            out[y * stride + bit / 8] |= values[y * w + x] << (8 - depth - bit % 8);
        }
    }
    return out;
}

// The standard fixes the output of mt19937 for a given seed, so each seed stands for the same
// bytes on every platform and a failure can be repeated. Callers use different seeds to keep their
// samples apart.
Bytes pattern(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

// The first byte of each big-endian pair is the high one: 0x12 0xFF 0xAB 0x00 becomes 0x12 0xAB.
// This is the 8-bit value expected of a 16-bit sample, cut off rather than rounded.
Bytes high_bytes(const Bytes& samples16) {
    Bytes out;
    for (std::size_t i = 0; i < samples16.size(); i += 2) out.push_back(samples16[i]);
    return out;
}

// A PNG file as its list of chunks, to take apart and put together again with fresh CRCs.
struct Chunk {
    // Neither the length nor the CRC is kept, as png_of works both out again. Changing a chunk and
    // putting the file together therefore gives valid checksums; a test that wants a wrong one has
    // to damage the finished bytes.
    std::string type;
    Bytes data;
};

// Starts behind the 8-byte signature and goes on while the 12 bytes that even an empty chunk takes
// are left. The length field is used as it stands and CRCs are not compared, so the input must be
// a file whose chunks are whole.
std::vector<Chunk> chunks_of(const Bytes& png) {
    std::vector<Chunk> chunks;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        // Length is big-endian and counts the data alone, so the step to the next chunk adds 12
        // for length, type and CRC. A header chunk of 13 bytes at offset 8 puts the next one at 8
        // + 13 + 12 = 33.
        const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                                   std::size_t{png[at + 2]} << 8 | png[at + 3];
        chunks.push_back({std::string(png.begin() + at + 4, png.begin() + at + 8),
                          Bytes(png.begin() + at + 8, png.begin() + at + 8 + length)});
        at += length + 12;
    }
    return chunks;
}

// Writes the chunks in the order given without checking that order or their types, so a test can
// build files no encoder would write. An empty IEND comes out as 12 bytes, which the tests rely on
// when they cut the end off a file.
Bytes png_of(const std::vector<Chunk>& chunks) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto put32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    for (const Chunk& c : chunks) {
        put32(static_cast<std::uint32_t>(c.data.size()));
        // Type and data are put together first because the CRC covers both, but not the length in
        // front of them.
        Bytes body(c.type.begin(), c.type.end());
        body.insert(body.end(), c.data.begin(), c.data.end());
        png.insert(png.end(), body.begin(), body.end());
        put32(libdeflate_crc32(0, body.data(), body.size()));
    }
    return png;
}

// The zlib stream of the image data: every IDAT chunk's data joined.
Bytes stream_of(const Bytes& png) {
    // Chunk borders carry no meaning for the compressed data, so the result is the same however
    // the file was cut.
    Bytes stream;
    for (const Chunk& c : chunks_of(png)) {
        if (c.type == "IDAT") stream.insert(stream.end(), c.data.begin(), c.data.end());
    }
    return stream;
}

// The same file with its image data replaced by `stream`, cut into IDAT chunks of `piece` bytes.
Bytes with_stream(const Bytes& png, const Bytes& stream, std::size_t piece = 1 << 20) {
    // Old IDAT chunks are dropped and the new ones go directly before IEND, so a file without IEND
    // would get no image data at all. The stream is not checked, which lets tests insert damaged
    // ones under correct CRCs. The piece size must not be zero, or the loop would not advance.
    std::vector<Chunk> out;
    for (Chunk& c : chunks_of(png)) {
        if (c.type == "IDAT") continue;
        if (c.type == "IEND") {
            for (std::size_t at = 0; at < stream.size(); at += piece) {
                const std::size_t end = std::min(stream.size(), at + piece);
                out.push_back({"IDAT", Bytes(stream.begin() + at, stream.begin() + end)});
            }
        }
        out.push_back(std::move(c));
    }
    return png_of(out);
}

// The size must be the exact length of the unpacked data. With no pointer for the actual length,
// libdeflate reports a shorter result as an error, just as it does one that doesn't fit or whose
// checksum is wrong.
Bytes inflate(const Bytes& stream, std::size_t size) {
    Bytes out(size);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    EXPECT_EQ(
        libdeflate_zlib_decompress(d, stream.data(), stream.size(), out.data(), size, nullptr),
        LIBDEFLATE_SUCCESS);
    libdeflate_free_decompressor(d);
    return out;
}

// Space is set aside for the worst case, so compression can't run out of room, and then cut to the
// length really written. The checksum is made from the data given, so rows altered beforehand
// still end up in a valid zlib stream.
Bytes deflate(const Bytes& data) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    Bytes out(libdeflate_zlib_compress_bound(c, data.size()));
    out.resize(libdeflate_zlib_compress(c, data.data(), data.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

// Covers what a writer could lose: a colour key, partly transparent and fully opaque palettes, and
// colour under zero alpha.
TEST(PngRoundTrip, EveryFormatReadsBackAsWritten) {
    const std::vector<Rgba> palette = {{255, 0, 0, 0}, {0, 255, 0, 128}, {0, 0, 255, 255}};
    const std::vector<Image> images = {
        make(3, 2, PixelFormat::Gray, {0, 1, 127, 128, 254, 255}),
        make(3, 1, PixelFormat::Gray, {5, 200, 201}, {}, ColourKey{200, 0, 0}),
        make(2, 2, PixelFormat::GrayAlpha, {1, 0, 2, 255, 3, 128, 4, 7}),
        make(2, 1, PixelFormat::RGB, {1, 2, 3, 250, 251, 252}),
        make(2, 1, PixelFormat::RGB, {1, 2, 3, 4, 5, 6}, {}, ColourKey{4, 5, 6}),
        make(5, 3, PixelFormat::RGBA, pattern(60, 1)),
        make(3, 2, PixelFormat::Palette, {0, 1, 2, 2, 1, 0}, palette),
        make(2, 1, PixelFormat::Palette, {1, 0}, {{9, 8, 7, 255}, {6, 5, 4, 255}}),
        make(1, 1, PixelFormat::Palette, {0}, {{9, 8, 7, 0}}),
        make(1, 1, PixelFormat::RGBA, {0, 0, 0, 0}),
    };
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "image " << i);
        const Bytes png = encode_png(images[i]);
        const Image back = decode_png(png, "round trip");
        EXPECT_EQ(back, images[i]);
        // Checks the written file without our reader's view of it; a mistake made alike in writing
        // and reading would pass the comparison above.
        EXPECT_EQ(rgba_of(back), spng_rgba(png));
    }
}

TEST(PngRead, OtherDepthsAndInterlacedFiles) {
    struct Case {
        const char* name;
        RawPng png;
        Image expected;
    };
    using enum PixelFormat;
    const std::vector<Rgba> four = {{1, 1, 1, 0}, {2, 2, 2, 100}, {3, 3, 3, 255}, {4, 4, 4, 255}};
    const Bytes rgba16 = pattern(7 * 5 * 8, 2);
    const Bytes gray16 = pattern(5 * 3 * 2, 3);
    const Bytes rgba8 = pattern(7 * 5 * 4, 4);
    Bytes indices(7 * 5);
    // Adding the row number, i / 7, shifts the sequence from row to row, so rows that trade places
    // are noticed: row 0 starts 0, 3, 2, 1 and row 1 starts 2, 1, 0, 3.
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = (i * 7 + i / 7) % 4;
    Bytes ones(9 * 9);
    // A square divides by 3 only if its root does, and 9 is a multiple of 3, so this sets columns
    // 0, 3 and 6 of every row.
    for (std::size_t i = 0; i < ones.size(); ++i) ones[i] = (i * i) % 3 == 0;

    // Small gray depths scale to the full range, by 255, 85 or 17: 0x1B holds 0, 1, 2, 3 in 2 bits
    // each and reads as 0, 85, 170, 255, and the key 2 becomes 170. Palette indices are not
    // scaled. A 16-bit key can't survive as an 8-bit one: 0x12FF and 0x1234 both shorten to 0x12,
    // yet only the first is transparent, so the image gains an alpha channel instead. Rows of 3
    // pixels at 4 bits leave half a byte unused.
    const std::vector<Case> cases = {
        {"gray 1-bit",
         {8, 1, SPNG_COLOR_TYPE_GRAYSCALE, 1, false, {0b10110001}},
         make(8, 1, Gray, {255, 0, 255, 255, 0, 0, 0, 255})},
        {"gray 2-bit with key",
         {4, 1, SPNG_COLOR_TYPE_GRAYSCALE, 2, false, {0x1B}, {}, {{2, 0, 0}}},
         make(4, 1, Gray, {0, 85, 170, 255}, {}, ColourKey{170, 0, 0})},
        {"gray 4-bit, rows padded to a byte",
         {3, 2, SPNG_COLOR_TYPE_GRAYSCALE, 4, false, {0x0F, 0x70, 0x12, 0x30}},
         make(3, 2, Gray, {0, 255, 119, 17, 34, 51})},
        {"gray 16-bit keeps the high byte",
         {2, 1, SPNG_COLOR_TYPE_GRAYSCALE, 16, false, {0x12, 0xFF, 0xAB, 0x00}},
         make(2, 1, Gray, {0x12, 0xAB})},
        {"gray 16-bit key applied at full depth",
         {2,
          1,
          SPNG_COLOR_TYPE_GRAYSCALE,
          16,
          false,
          {0x12, 0xFF, 0x12, 0x34},
          {},
          {{0x12FF, 0, 0}}},
         make(2, 1, GrayAlpha, {0x12, 0, 0x12, 255})},
        {"gray alpha 16-bit",
         {1, 1, SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 16, false, {0xAB, 0xCD, 0x80, 0x01}},
         make(1, 1, GrayAlpha, {0xAB, 0x80})},
        {"rgb 16-bit",
         {1, 1, SPNG_COLOR_TYPE_TRUECOLOR, 16, false, {1, 2, 3, 4, 5, 6}},
         make(1, 1, RGB, {1, 3, 5})},
        {"rgb 16-bit key applied at full depth",
         {2,
          1,
          SPNG_COLOR_TYPE_TRUECOLOR,
          16,
          false,
          {0, 1, 0, 2, 0, 3, 0, 1, 0, 2, 0, 4},
          {},
          {{1, 2, 3}}},
         make(2, 1, RGBA, {0, 0, 0, 0, 0, 0, 0, 255})},
        {"rgb 8-bit key kept",
         {2, 1, SPNG_COLOR_TYPE_TRUECOLOR, 8, false, {1, 2, 3, 9, 9, 9}, {}, {{9, 9, 9}}},
         make(2, 1, RGB, {1, 2, 3, 9, 9, 9}, {}, ColourKey{9, 9, 9})},
        {"rgba 16-bit",
         {1, 1, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16, false, {0xFE, 1, 0x7F, 2, 1, 3, 0x80, 4}},
         make(1, 1, RGBA, {0xFE, 0x7F, 0x01, 0x80})},
        {"palette 1-bit, two rows",
         {9,
          2,
          SPNG_COLOR_TYPE_INDEXED,
          1,
          false,
          {0x80, 0x80, 0x7F, 0x00},
          {{255, 0, 0, 0}, {0, 0, 255, 255}}},
         make(9, 2, Palette, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0},
              {{255, 0, 0, 0}, {0, 0, 255, 255}})},
        {"palette 2-bit",
         {5, 1, SPNG_COLOR_TYPE_INDEXED, 2, false, {0b00011011, 0b01000000}, four},
         make(5, 1, Palette, {0, 1, 2, 3, 1}, four)},
        {"palette 4-bit",
         {3, 1, SPNG_COLOR_TYPE_INDEXED, 4, false, {0x23, 0x10}, four},
         make(3, 1, Palette, {2, 3, 1}, four)},
        {"interlaced rgba",
         {7, 5, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, true, rgba8},
         make(7, 5, RGBA, rgba8)},
        {"interlaced rgba 16-bit",
         {7, 5, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16, true, rgba16},
         make(7, 5, RGBA, high_bytes(rgba16))},
        {"interlaced gray 16-bit",
         {5, 3, SPNG_COLOR_TYPE_GRAYSCALE, 16, true, gray16},
         make(5, 3, Gray, high_bytes(gray16))},
        {"interlaced palette 2-bit",
         {7, 5, SPNG_COLOR_TYPE_INDEXED, 2, true, pack(indices, 7, 5, 2), four},
         make(7, 5, Palette, indices, four)},
        {"interlaced gray 1-bit",
         {9, 9, SPNG_COLOR_TYPE_GRAYSCALE, 1, true, pack(ones, 9, 9, 1)},
         [&] {
             // The file is packed from the plain zeros and ones, while the image is expected at
             // full range, so the scaling happens on a copy.
             Bytes scaled(ones);
             for (auto& v : scaled) v = v ? 255 : 0;
             return make(9, 9, Gray, scaled);
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes png = encode_raw(c.png);
        const Image image = decode_png(png, c.name);
        EXPECT_EQ(image, c.expected);
        // Holds the expected values written by hand above against libspng, so a wrong expectation
        // shows up as well as a wrong reader.
        EXPECT_EQ(rgba_of(image), spng_rgba(png));
    }
}

// Runs 11 kinds of file through 6 filter choices and 2 ways of cutting the image data, 132 files
// in all. Filters and chunk borders change only the bytes, so one expected image serves for all
// twelve variants of a case.
TEST(PngRead, OwnReaderAndLibspngAgreeOnEveryFormat) {
    struct Case {
        const char* name;
        RawPng png;
        Image expected;
        // False for files that our reader must refuse with an IoError; the default reading must
        // still open them.
        bool own_takes = true;
    };
    using enum PixelFormat;
    const int w = 13, h = 6;
    const Bytes gray = pattern(w * h, 11), gray_alpha = pattern(w * h * 2, 12);
    const Bytes rgb = pattern(w * h * 3, 13), rgba = pattern(w * h * 4, 14);
    Bytes indices(w * h);
    // 37 and 200 share no factor, so the 78 pixels get 78 different indices, all inside the
    // palette of 200 entries.
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = (i * 37 + 5) % 200;
    std::vector<Rgba> opaque(200), clear(200);
    for (int i = 0; i < 200; ++i) {
        opaque[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7, 255};
        clear[i] = opaque[i];
        // Alphas run from 0 to 178 for the first 90 entries and the rest stay opaque, so the
        // file's tRNS has 90 entries against 200 in the palette. The reader has to fill in the
        // missing ones with 255.
        if (i < 90) clear[i].a = static_cast<std::uint8_t>(i * 2);
    }
    const Bytes rgba16 = pattern(w * h * 8, 15);
    const std::vector<Rgba> four = {{1, 1, 1, 0}, {2, 2, 2, 100}, {3, 3, 3, 255}, {4, 4, 4, 255}};
    Bytes small_indices(w * h);
    for (std::size_t i = 0; i < small_indices.size(); ++i) small_indices[i] = i % 4;

    // The keys are taken from the samples themselves, so at least one pixel is transparent.
    const std::vector<Case> cases = {
        {"gray", {w, h, SPNG_COLOR_TYPE_GRAYSCALE, 8, false, gray}, make(w, h, Gray, gray)},
        {"gray with key",
         {w, h, SPNG_COLOR_TYPE_GRAYSCALE, 8, false, gray, {}, {{gray[3], 0, 0}}},
         make(w, h, Gray, gray, {}, ColourKey{gray[3], 0, 0})},
        {"gray alpha",
         {w, h, SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 8, false, gray_alpha},
         make(w, h, GrayAlpha, gray_alpha)},
        {"rgb", {w, h, SPNG_COLOR_TYPE_TRUECOLOR, 8, false, rgb}, make(w, h, RGB, rgb)},
        {"rgb with key",
         {w, h, SPNG_COLOR_TYPE_TRUECOLOR, 8, false, rgb, {}, {{rgb[0], rgb[1], rgb[2]}}},
         make(w, h, RGB, rgb, {}, ColourKey{rgb[0], rgb[1], rgb[2]})},
        {"rgba", {w, h, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, false, rgba}, make(w, h, RGBA, rgba)},
        {"palette",
         {w, h, SPNG_COLOR_TYPE_INDEXED, 8, false, indices, opaque},
         make(w, h, Palette, indices, opaque)},
        {"palette with tRNS",
         {w, h, SPNG_COLOR_TYPE_INDEXED, 8, false, indices, clear},
         make(w, h, Palette, indices, clear)},
        // Outside the own reader's scope: libspng decodes these.
        {"rgba 16-bit",
         {w, h, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16, false, rgba16},
         make(w, h, RGBA, high_bytes(rgba16)),
         false},
        {"interlaced rgba",
         {w, h, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, true, rgba},
         make(w, h, RGBA, rgba),
         false},
        {"palette 2-bit",
         {w, h, SPNG_COLOR_TYPE_INDEXED, 2, false, pack(small_indices, w, h, 2), four},
         make(w, h, Palette, small_indices, four),
         false},
    };
    const int filters[] = {SPNG_FILTER_CHOICE_NONE,  SPNG_FILTER_CHOICE_SUB,
                           SPNG_FILTER_CHOICE_UP,    SPNG_FILTER_CHOICE_AVG,
                           SPNG_FILTER_CHOICE_PAETH, SPNG_FILTER_CHOICE_ALL};
    // A file read from disk has its image data joined where it lies rather than in a copy.
    kestrune::testing::TempDir temp;
    const fs::path file = temp.path() / "texture.png";
    for (const auto& c : cases) {
        for (const int filter : filters) {
            // A copy, since the cases are used again for the next filter.
            RawPng raw = c.png;
            raw.filters = filter;
            const Bytes one_chunk = encode_raw(raw);
            // The same file with its image data spread over IDAT chunks of 7 bytes.
            for (const Bytes& png : {one_chunk, with_stream(one_chunk, stream_of(one_chunk), 7)}) {
                SCOPED_TRACE(::testing::Message() << c.name << ", filters " << filter << ", "
                                                  << chunks_of(png).size() << " chunks");
                EXPECT_EQ(decode_png(png, c.name, PngReader::libspng), c.expected);
                EXPECT_EQ(decode_png(png, c.name), c.expected);
                // The stream is a temporary and closes at the end of this statement, so the whole
                // file is on disk before it is read back. Each variant overwrites the one before
                // it.
                std::ofstream(file, std::ios::binary | std::ios::trunc)
                    .write(reinterpret_cast<const char*>(png.data()),
                           static_cast<std::streamsize>(png.size()));
                EXPECT_EQ(read_png(file), c.expected);
                if (c.own_takes) {
                    EXPECT_EQ(decode_png(png, c.name, PngReader::own), c.expected);
                } else {
                    EXPECT_THROW(decode_png(png, c.name, PngReader::own), IoError);
                }
            }
        }
    }
}

// GoogleTest builds a new fixture for each test, so every test starts with a directory of its own
// and may reuse file names.
class PngFiles : public ::testing::Test {
  protected:
    // Takes the name as UTF-8 and converts it, which keeps names outside ASCII right on platforms
    // with other path encodings. Opening for output truncates, so putting the same name again
    // replaces the file.
    fs::path put(const std::string& name, const Bytes& bytes) {
        const fs::path path = dir_ / files::from_utf8(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    kestrune::testing::TempDir temp_;
    // Must stay declared after the temporary directory, because members are initialised in the
    // order of declaration and this one reads its path.
    fs::path dir_ = temp_.path();
};

TEST_F(PngFiles, WrittenFileReadsBack) {
    const Image image = make(4, 3, PixelFormat::RGBA, pattern(48, 5));
    const fs::path path = dir_ / files::from_utf8("立绘.png");
    // Written first so that the second write meets an existing file, which it has to replace
    // completely.
    write_png(path, Image::filled(9, 9, Rgba{1, 2, 3, 4}));
    write_png(path, image);
    EXPECT_EQ(read_png(path), image);
}

TEST_F(PngFiles, EmptyImageIsNotWritten) {
    const fs::path path = dir_ / "empty.png";
    EXPECT_THROW(write_png(path, Image(0, 5, PixelFormat::RGBA)), ValueError);
    // A refused write must not leave an empty or partial file behind.
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(PngFiles, BrokenFilesRaiseIoErrorNamingThem) {
    const Bytes good = encode_png(make(16, 16, PixelFormat::RGBA, pattern(1024, 6)));
    // Offset of the chunk's type, not of its length field; the data starts 4 bytes further on, so
    // offset 10 from here lies in the compressed data.
    const auto idat =
        std::search(good.begin(), good.end(), std::begin("IDAT"), std::begin("IDAT") + 4) -
        good.begin();
    Bytes bad_idat = good;
    bad_idat[idat + 10] ^= 0x40;
    Bytes bad_ihdr = good;
    // Skips the signature, then the chunk's length and type, then three width bytes. The width
    // turns from 16 into 17 and the CRC no longer matches.
    bad_ihdr[8 + 8 + 3] ^= 0x01;  // low byte of the width
    Bytes wrong_signature = good;
    wrong_signature[1] = 'Q';

    struct Case {
        std::string name;
        Bytes bytes;
    };
    // The cuts end at different places: after the signature, halfway through, and 20 bytes before
    // the end, which removes the 12 bytes of IEND and the last 8 bytes of the chunk in front of
    // it.
    const std::vector<Case> cases = {
        {"empty.png", {}},
        {"random.png", pattern(1000, 7)},
        {"text.png", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}},
        {"破损.png", Bytes(good.begin(), good.begin() + good.size() / 2)},
        {"signature only.png", Bytes(good.begin(), good.begin() + 8)},
        {"cut in the last chunk.png", Bytes(good.begin(), good.end() - 20)},
        {"idat crc.png", bad_idat},
        {"ihdr crc.png", bad_ihdr},
        {"signature.png", wrong_signature},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = put(c.name, c.bytes);
        try {
            // Only IoError is caught, so another kind of exception escapes and fails the test too.
            read_png(path);
            ADD_FAILURE() << "read without failure";
        } catch (const IoError& e) {
            EXPECT_NE(std::string(e.what()).find(files::to_utf8(path)), std::string::npos)
                << e.what();
        }
    }

    // Only the end marker missing, or what follows the image data damaged: every pixel is
    // there, so the file still reads, in every format and through both readers.
    const Bytes gray = encode_png(make(16, 16, PixelFormat::Gray, pattern(256, 8)));
    for (const Bytes& png : {good, gray}) {
        const Image image = decode_png(png, "good");
        Bytes damaged_tail(png.begin(), png.end() - 12);
        // Read as a chunk header, these bytes claim a length of 0x60000000, far more than the file
        // has, and a type that begins with a zero byte. A reader that insists on a sound chunk
        // after the pixels would fail here.
        damaged_tail.insert(damaged_tail.end(), {0x60, 0, 0, 0, 0, 'I', 'E', 'N', 'D'});
        for (const Bytes& tail : {Bytes(png.begin(), png.end() - 12), damaged_tail}) {
            const fs::path path = put("no end.png", tail);
            EXPECT_EQ(read_png(path), image);
            EXPECT_EQ(decode_png(tail, "tail", PngReader::libspng), image);
        }
    }

    const fs::path missing = dir_ / "missing.png";
    try {
        read_png(missing);
        ADD_FAILURE() << "read a missing file";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find(files::to_utf8(missing)), std::string::npos);
    }
}

// The image data checked as a whole by our reader: what libspng lets pass because it stops
// reading once it has the rows (marked stricter) is refused there as well as what it refuses
// itself. The file still opens with libspng's pixels then; only what both refuse fails.
TEST_F(PngFiles, DamagedImageDataOpensOnlyWhereLibspngReadsIt) {
    const Image image = make(16, 12, PixelFormat::RGBA, pattern(16 * 12 * 4, 21));
    const Bytes good = encode_png(image);
    const Bytes stream = stream_of(good);
    // One filter byte and 16 pixels of 4 bytes make 65, so the unpacked data of 12 rows is 780
    // bytes.
    const std::size_t row = 16 * 4 + 1;
    const Bytes rows = inflate(stream, row * 12);

    // The altered rows are compressed afresh, so their checksum is right and the wrong number of
    // rows is the only fault. The two streams altered below keep their rows and are wrong only at
    // or after the checksum.
    Bytes short_rows(rows.begin(), rows.end() - row);
    Bytes more_rows = rows;
    more_rows.insert(more_rows.end(), rows.begin(), rows.begin() + row);
    Bytes trailing = stream;
    trailing.insert(trailing.end(), {0, 0, 0, 0});
    Bytes bad_adler = stream;
    bad_adler.back() ^= 0x01;
    Bytes bad_filter = rows;
    // Every row starts with its filter byte, so this is the one of row 5. PNG defines the types 0
    // to 4.
    bad_filter[row * 5] = 5;
    std::vector<Chunk> late_text = chunks_of(good);
    late_text.insert(late_text.end() - 1, {"tEXt", Bytes{'k', 0, 'v'}});
    Bytes bad_late_crc = png_of(late_text);
    // Counts back over the 12 bytes of IEND to the last byte before it. The damage has to come
    // after png_of, which would otherwise compute a matching CRC.
    bad_late_crc[bad_late_crc.size() - 12 - 1] ^= 0x01;  // the tEXt chunk's CRC
    // Cut inside the second of two IDAT chunks: the end of the stream is lost.
    const Bytes split = with_stream(good, stream, stream.size() / 2 + 1);
    // The second chunk from the end, as IEND is the last. Pieces of half the stream plus one byte
    // always make two chunks.
    const std::size_t last_idat = chunks_of(split).end()[-2].data.size();
    // Removes IEND, the CRC and half of the last chunk's data, so its length field promises more
    // than the file holds.
    const Bytes cut_idat(split.begin(), split.end() - 12 - 4 - last_idat / 2);

    struct Case {
        std::string name;
        Bytes bytes;
        bool libspng_reads;  // a check only our reader makes refuses the file
    };
    const std::vector<Case> cases = {
        {"一行不足.png", with_stream(good, deflate(short_rows)), false},
        {"cut idat.png", cut_idat, false},
        {"unknown filter.png", with_stream(good, deflate(bad_filter)), false},
        {"trailing data.png", with_stream(good, trailing), true},
        {"trailing data in a chunk of its own.png",
         [&] {
             std::vector<Chunk> c = chunks_of(good);
             c.insert(c.end() - 1, {"IDAT", Bytes{1, 2, 3}});
             return png_of(c);
         }(),
         true},
        {"more rows.png", with_stream(good, deflate(more_rows)), true},
        {"adler.png", with_stream(good, bad_adler), false},
        {"late text crc.png", bad_late_crc, true},
        {"idat crc cut off.png", Bytes(good.begin(), good.end() - 12 - 2), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = put(c.name, c.bytes);
        std::string ours;
        try {
            // Passes the path as the name, so that the message can be compared word for word with
            // the one from read_png below.
            decode_png(c.bytes, files::to_utf8(path), PngReader::own);
            ADD_FAILURE() << "our reader read it";
        } catch (const IoError& e) {
            ours = e.what();
            if (c.libspng_reads) {
                // This type marks a refusal that libspng doesn't share. It derives from IoError,
                // hence the check on the caught object; faults that both refuse are not held to
                // either type.
                EXPECT_NE(dynamic_cast<const png::StricterCheck*>(&e), nullptr) << ours;
            }
        }
        if (c.libspng_reads) {
            EXPECT_EQ(decode_png(c.bytes, c.name, PngReader::libspng), image);
            // The default reading has to get past our reader's refusal and return the pixels
            // libspng finds.
            EXPECT_EQ(decode_png(c.bytes, c.name), image);
            EXPECT_EQ(read_png(path), image);
            continue;
        }
        EXPECT_THROW(decode_png(c.bytes, c.name, PngReader::libspng), IoError);
        // Our reader's reason, which names the fault and the file, rather than libspng's code.
        try {
            read_png(path);
            ADD_FAILURE() << "read without failure";
        } catch (const IoError& e) {
            EXPECT_EQ(e.what(), ours);
            EXPECT_NE(ours.find(files::to_utf8(path)), std::string::npos) << ours;
        }
    }
}

// The faults texture exporters have written and libspng reads past: our reader refuses each,
// and each still opens with libspng's pixels, from memory and from a file, its image data in one
// chunk or in many (those joined in place for our reader and put back for libspng).
TEST_F(PngFiles, ToleratedFaultsOpenWithLibspngsPixels) {
    using enum PixelFormat;
    const int w = 16, h = 12;
    const Image rgba = make(w, h, RGBA, pattern(w * h * 4, 31));
    std::vector<Rgba> entries(256);
    // Green wraps around at 256, so entry 100 gets 300 - 256 = 44. All 256 entries are needed,
    // since the pixels are random bytes and each may be any index.
    for (int i = 0; i < 256; ++i) entries[i] = {std::uint8_t(i), std::uint8_t(i * 3), 9, 255};
    const Image palette = make(w, h, Palette, pattern(w * h, 32), entries);
    for (const Image& image : {rgba, palette}) {
        // Size of the unpacked rows with their filter bytes: 12 * (1 + 64) = 780 for RGBA and 12 *
        // (1 + 16) = 204 for the palette image.
        const std::size_t raw_size = std::size_t{h} * (1 + w * image.bytes().size() / (w * h));
        for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{7}}) {
            for (const auto& fault :
                 fixtures::tolerated_png_faults(encode_png(image), raw_size, piece)) {
                SCOPED_TRACE(fault.name + ", chunks of " + std::to_string(piece));
                const Bytes& bytes = fault.bytes;
                // Asks for the narrower type, not just IoError, because the fallback to libspng is
                // meant for such refusals.
                EXPECT_THROW(decode_png(bytes, fault.name, PngReader::own), png::StricterCheck);
                const Image theirs = decode_png(bytes, fault.name, PngReader::libspng);
                EXPECT_EQ(theirs, image);
                EXPECT_EQ(decode_png(bytes, fault.name), theirs);
                EXPECT_EQ(read_png(put(fault.name + ".png", bytes)), theirs);
            }
        }
    }
}

// The image data as an encoder writes it that flushes after every row: a zlib stream of the
// rows (filter type None) at `level`, with Z_FULL_FLUSH after each row; level 0 makes a stored
// block per row.
Bytes flushed_per_row(std::span<const std::uint8_t> samples, std::size_t stride, int level) {
    // Zeroed because deflateInit reads the allocator fields, and null there selects zlib's own.
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, level), Z_OK);
    // The extra leading byte stays 0, the filter type None; each row is copied in behind it.
    Bytes out, row(stride + 1, 0);
    Bytes chunk(2 * stride + 64);
    // zlib may hold back output whenever it has filled the buffer, so the call is repeated with
    // the same flush value until some room is left over. Stopping sooner would lose part of the
    // stream.
    const auto drain = [&](int flush) {
        do {
            z.next_out = chunk.data();
            z.avail_out = static_cast<uInt>(chunk.size());
            // This is zlib's function and not the helper of the same name above: the argument's
            // type belongs to the global namespace, which brings zlib's overload into the lookup.
            deflate(&z, flush);
            out.insert(out.end(), chunk.data(), z.next_out);
        } while (z.avail_out == 0);
    };
    // Takes a full row each time, so the samples must be a whole number of rows.
    for (std::size_t at = 0; at < samples.size(); at += stride) {
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(at), stride, row.begin() + 1);
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row.size());
        // A full flush ends the block on a byte border and forgets the earlier data, so no row
        // refers back to another.
        drain(Z_FULL_FLUSH);
    }
    // All input is used up by now; this adds only the final block and the checksum.
    drain(Z_FINISH);
    deflateEnd(&z);
    return out;
}

TEST_F(PngFiles, TallNarrowPicturesFlushedAfterEveryRowAreRead) {
    struct Case {
        std::uint32_t w, h;
        PixelFormat format;
        std::uint8_t colour_type;
    };
    const Case cases[] = {{4, 16384, PixelFormat::RGBA, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA},
                          {64, 16384, PixelFormat::RGBA, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA},
                          {512, 16384, PixelFormat::Gray, SPNG_COLOR_TYPE_GRAYSCALE}};
    for (const Case& c : cases) {
        // Gives rows of 16, 256 and 512 bytes, each 16384 times, so the stream carries as many
        // flushes as the picture has rows.
        const std::size_t stride = c.w * static_cast<std::size_t>(channel_count(c.format));
        const Image image = make(static_cast<int>(c.w), static_cast<int>(c.h), c.format,
                                 pattern(stride * c.h, c.w));
        // The header is written by hand as the files are not made with libspng: width and height
        // in 4 bytes each, then depth 8, the colour type and zeros for compression, filter method
        // and no interlacing, 13 bytes in all.
        Bytes ihdr;
        for (const std::uint32_t v : {c.w, c.h})
            for (int shift = 24; shift >= 0; shift -= 8)
                ihdr.push_back(static_cast<std::uint8_t>(v >> shift));
        ihdr.insert(ihdr.end(), {8, c.colour_type, 0, 0, 0});
        for (const int level : {0, 6}) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " level " +
                         std::to_string(level));
            std::vector<Chunk> chunks = {{"IHDR", ihdr}};
            const Bytes stream = flushed_per_row(image.bytes(), stride, level);
            // In chunks of 64 KiB, as many encoders cut them.
            for (std::size_t at = 0; at < stream.size(); at += 65536) {
                const auto end = std::min(stream.size(), at + 65536);
                chunks.push_back(
                    {"IDAT", Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                                   stream.begin() + static_cast<std::ptrdiff_t>(end))});
            }
            chunks.push_back({"IEND", {}});
            EXPECT_EQ(read_png(put("tall.png", png_of(chunks))), image);
        }
    }
}

TEST(PngRead, ImagesBeyondTheSizeLimitAreRefused) {
    // Each pair is over the limit in one direction only, so both sides must be checked; the number
    // of pixels is tiny.
    for (const auto& [w, h] : {std::pair{16385u, 1u}, std::pair{1u, 16385u}}) {
        RawPng raw{w, h, SPNG_COLOR_TYPE_GRAYSCALE, 1};
        // One bit per pixel, rounded up for each row: 16385 pixels in a row take 2049 bytes, while
        // 16385 rows of one pixel take a byte each.
        raw.samples.assign(std::size_t{(w + 7) / 8} * h, 0);
        const Bytes png = encode_raw(raw);
        try {
            decode_png(png, "huge.png");
            ADD_FAILURE() << "decoded " << w << "x" << h;
        } catch (const IoError& e) {
            EXPECT_NE(std::string(e.what()).find("huge.png"), std::string::npos) << e.what();
        }
    }
    // Exactly 16384 pixels must still be read, which pins the limit down to the pixel from both
    // sides.
    RawPng edge{16384, 1, SPNG_COLOR_TYPE_GRAYSCALE, 1};
    edge.samples.assign(16384 / 8, 0xFF);
    EXPECT_EQ(decode_png(encode_raw(edge), "edge").width(), 16384);
}

}  // namespace
