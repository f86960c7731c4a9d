// The PNG writer: chunks, filtering and one libdeflate zlib stream.
#include "image/png_writer.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "base/errors.h"
#include "image/deflate_join.h"
#include "image/deflate_rows.h"
#include "image/png_writer_filter.h"
#include "image/sample_memory.h"

namespace kestrune {

std::optional<PngCompression> png_compression_from_name(std::string_view name) {
    if (name == "small") return PngCompression::small;
    if (name == "fast") return PngCompression::fast;
    return std::nullopt;
}

std::string_view png_compression_name(PngCompression mode) {
    return mode == PngCompression::fast ? "fast" : "small";
}

namespace png {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Big enough that chunk headers cost nothing, small enough for any reader's buffers.
constexpr std::size_t idat_size = std::size_t{256} << 10;

// Measured against zlib level 6 (Z_FILTERED, as libpng and libspng use it) over these same
// filtered rows, on one core, on four kinds of paintings: procedural ones, and ones composed
// from painted portraits, from flat-shaded anime-style characters and from cartoon sprites.
//
// "fast" is our own row encoder (deflate_rows.h), fed a slice of filtered rows at a time: 0.5-4.5 %
// more bytes than zlib-6, at six and a half to ten times its speed on painted and procedural
// paintings and characters and five and a half to six and a half on sprites, where zlib flies
// through the long runs of the transparent areas. libdeflate's level 5 wrote 1-3.5 % more at
// three and a half to five times zlib-6's speed and under twice on sprites, spending most of it
// hashing every byte of those runs; its faster levels write 5-11 % more on flat-shaded
// characters.

// "small" mixes two levels in one stream. Level 10, the first with libdeflate's near-optimal
// parsing, writes 4-8 % fewer bytes than zlib-6, but it is slower than zlib-6 everywhere: a
// little on painted portraits, four times on characters and five to ten times on sprites. Level
// 7 takes a quarter to two thirds of zlib-6's time and lands between 1.4 % below and 1.7 % above
// its size; levels 8 and 9 are two to three times slower than 7 and close that on no kind but
// characters. No row filter choice closes it either: per-row entropy, a running cost table, a
// bias toward the previous row's filter and trial deflates of every filter all pick Paeth almost
// everywhere and gain at most 0.4 %. So the rows go through in rounds of 3 MiB, the first two
// fifths of each at level 10 and the rest at level 7, a shorter last round split alike. The share
// of level 10 a picture needs to stay below zlib-6 ranges from a twentieth (characters) to a third
// (painted portraits, where a third lands at 1.000, and sprites with many small pieces), and no
// cheap measure of the rows (their density, the two levels' sizes on a first part) tells them
// apart, so every picture gets two fifths: 0.96-0.998 times zlib-6's size on every kind, at
// about twice zlib-6's speed on procedural paintings, as fast as it on painted portraits and at
// half its speed on characters and sprites. Giving level 10 to the densest parts instead was
// tried and loses on sprites; so does measuring the share each picture needs with zlib-6,
// level 7 and level 10 on a sample of every round (a sixty-fourth at two places): the sample
// costs more than the share it saves everywhere but on characters. Every part restarts the window,
// which costs about 1.4 KB; rows of at most two fifths of a round go through level 10 alone.
constexpr std::size_t small_round = std::size_t{3} << 20;

struct Part {
    std::size_t at, size;
    bool near_optimal;
};

std::vector<Part> small_parts(std::size_t total) {
    if (total <= small_round * 2 / 5) return {{0, total, true}};
    std::vector<Part> parts;
    for (std::size_t at = 0; at < total; at += small_round) {
        const std::size_t n = std::min(small_round, total - at);
        const std::size_t first = (2 * n + 4) / 5;
        parts.push_back({at, first, true});
        parts.push_back({at + first, n - first, false});
    }
    return parts;
}

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

void put32(std::uint8_t* out, std::uint32_t v) {
    out[0] = static_cast<std::uint8_t>(v >> 24);
    out[1] = static_cast<std::uint8_t>(v >> 16);
    out[2] = static_cast<std::uint8_t>(v >> 8);
    out[3] = static_cast<std::uint8_t>(v);
}

void put32(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// Length, type, data and the CRC of type and data.
void chunk(Bytes& out, const char (&type)[5], const std::uint8_t* data, std::size_t n) {
    put32(out, static_cast<std::uint32_t>(n));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (n > 0) out.insert(out.end(), data, data + n);
    put32(out, libdeflate_crc32(0, out.data() + start, out.size() - start));
}

std::uint8_t colour_type(PixelFormat format) {
    switch (format) {
        case PixelFormat::Gray:
            return 0;
        case PixelFormat::RGB:
            return 2;
        case PixelFormat::Palette:
            return 3;
        case PixelFormat::GrayAlpha:
            return 4;
        case PixelFormat::RGBA:
            return 6;
    }
    return 6;
}

void header(Bytes& out, const Image& image) {
    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.insert(out.end(), std::begin(signature), std::end(signature));
    Bytes ihdr;
    put32(ihdr, static_cast<std::uint32_t>(image.width()));
    put32(ihdr, static_cast<std::uint32_t>(image.height()));
    // 8 bits a sample, deflate, adaptive filtering, no interlace.
    ihdr.insert(ihdr.end(), {8, colour_type(image.format()), 0, 0, 0});
    chunk(out, "IHDR", ihdr.data(), ihdr.size());
}

void palette_chunks(Bytes& out, const Image& image) {
    const auto& entries = image.palette();
    if (entries.empty()) throw ValueError("a palette image without palette entries");
    Bytes plte, trns;
    std::size_t alphas = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        plte.insert(plte.end(), {entries[i].r, entries[i].g, entries[i].b});
        trns.push_back(entries[i].a);
        if (entries[i].a != 255) alphas = i + 1;
    }
    chunk(out, "PLTE", plte.data(), plte.size());
    if (alphas > 0) chunk(out, "tRNS", trns.data(), alphas);
}

// The key as 16-bit samples: one for gray, three for RGB.
void key_chunk(Bytes& out, const Image& image) {
    const auto& key = image.colour_key();
    if (!key) return;
    Bytes trns;
    const auto sample = [&](std::uint8_t v) { trns.insert(trns.end(), {0, v}); };
    sample(key->r);
    if (image.format() == PixelFormat::RGB) {
        sample(key->g);
        sample(key->b);
    }
    chunk(out, "tRNS", trns.data(), trns.size());
}

// A buffer left uninitialised, so that only the bytes written to it take up memory. Large ones
// are mapped on their own like image samples, so that they go back to the system when released
// rather than staying with the allocator for the next painting; a compressed stream's buffer is
// sized for the worst case and mostly written in part.
struct SampleFree {
    std::size_t bytes = 0;  // as allocated; the buffer's size may shrink to what was written
    void operator()(std::uint8_t* block) const noexcept { sample_memory::release(block, bytes); }
};

struct Buffer {
    std::unique_ptr<std::uint8_t[], SampleFree> data;
    std::size_t size = 0;
};

Buffer make_buffer(std::size_t size, memory::BlockUse use = memory::BlockUse::whole) {
    auto* block = static_cast<std::uint8_t*>(sample_memory::allocate(size, use));
    return {std::unique_ptr<std::uint8_t[], SampleFree>(block, SampleFree{size}), size};
}

// Signature, IHDR and the chunks that must come before the image data.
Bytes head_chunks(const Image& image) {
    if (image.empty()) {
        throw ValueError("cannot write an empty " + std::to_string(image.width()) + "x" +
                         std::to_string(image.height()) + " image as PNG");
    }
    Bytes out;
    header(out, image);
    if (image.format() == PixelFormat::Palette) palette_chunks(out, image);
    key_chunk(out, image);
    return out;
}

Buffer filtered_rows(const Image& image) {
    Buffer rows = make_buffer((image.stride() + 1) * static_cast<std::size_t>(image.height()));
    filter_image(image, rows.data.get());
    return rows;
}

using Compressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;

Compressor compressor_at(int level) {
    Compressor compressor(libdeflate_alloc_compressor(level));
    if (!compressor) throw IoError("cannot encode PNG: out of memory");
    return compressor;
}

// zlib streams: the header (deflate, 32 KiB window, no dictionary), the data, the Adler-32 of the
// rows.

// "fast": the rows filtered a slice at a time as our row encoder asks for them, so that they are
// compressed while still in the cache and never held whole.
Buffer fast_stream(const Image& image) {
    const std::size_t row = image.stride() + 1;
    const std::size_t n = row * static_cast<std::size_t>(image.height());
    Buffer stream = make_buffer(2 + deflate::rows_bound(n) + 4, memory::BlockUse::part);
    std::uint8_t* out = stream.data.get();
    out[0] = 0x78;  // deflate with a 32 KiB window
    out[1] = 0x5e;  // a fast kind, no dictionary; the header checks mod 31
    int next_row = 0;
    std::uint32_t adler = 1;
    const auto fill = [&](std::uint8_t* to, std::size_t room) {
        const int rows = static_cast<int>(
            std::min<std::size_t>(room / row, static_cast<std::size_t>(image.height() - next_row)));
        filter_image_rows(image, next_row, rows, to);
        next_row += rows;
        adler = libdeflate_adler32(adler, to, row * static_cast<std::size_t>(rows));
        return row * static_cast<std::size_t>(rows);
    };
    const std::size_t slice = std::max(deflate::default_slice, row);
    const std::size_t size =
        2 + deflate::compress_rows(n, row, fill, out + 2, stream.size - 6, slice);
    put32(out + size, adler);
    stream.size = size + 4;
    return stream;
}

// "small": libdeflate's parts at their levels, joined.
Buffer small_stream(const Buffer& rows) {
    const Compressor compressors[2] = {compressor_at(10), compressor_at(7)};
    const std::vector<Part> parts = small_parts(rows.size);
    std::size_t bound = 6;
    for (const Part& part : parts) {
        bound += libdeflate_deflate_compress_bound(compressors[part.near_optimal ? 0 : 1].get(),
                                                   part.size) +
                 deflate::reopen_growth;
    }
    Buffer stream = make_buffer(bound, memory::BlockUse::part);
    std::uint8_t* out = stream.data.get();
    std::size_t size = 0;
    out[size++] = 0x78;  // deflate with a 32 KiB window
    out[size++] = 0xda;  // the most compressing kind, no dictionary; the header checks mod 31
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const Part& part = parts[p];
        const std::size_t room = bound - 4 - size;
        const std::size_t written =
            libdeflate_deflate_compress(compressors[part.near_optimal ? 0 : 1].get(),
                                        rows.data.get() + part.at, part.size, out + size, room);
        if (written == 0) throw IoError("cannot encode PNG: the compressed data outgrew its bound");
        size += p + 1 < parts.size() ? deflate::reopen(out + size, written, room) : written;
    }
    put32(out + size, libdeflate_adler32(1, rows.data.get(), rows.size));
    stream.size = size + 4;
    return stream;
}

// The image data in IDAT chunks, and the end.
Bytes finish(Bytes file, const Buffer& stream) {
    file.reserve(file.size() + stream.size + (stream.size / idat_size + 2) * 12);
    for (std::size_t at = 0; at < stream.size; at += idat_size) {
        chunk(file, "IDAT", stream.data.get() + at, std::min(idat_size, stream.size - at));
    }
    chunk(file, "IEND", nullptr, 0);
    return file;
}

}  // namespace

Bytes encode(const Image& image, PngCompression mode) {
    Bytes head = head_chunks(image);
    if (mode == PngCompression::fast) return finish(std::move(head), fast_stream(image));
    return finish(std::move(head), small_stream(filtered_rows(image)));
}

Bytes encode(Image&& image, PngCompression mode) {
    Bytes head = head_chunks(image);
    if (mode == PngCompression::fast) {
        const Buffer stream = fast_stream(image);
        image = Image();
        return finish(std::move(head), stream);
    }
    Buffer rows = filtered_rows(image);
    image = Image();  // the filtered rows hold all that is still needed
    const Buffer stream = small_stream(rows);
    rows = Buffer();
    return finish(std::move(head), stream);
}

}  // namespace png

}  // namespace kestrune
