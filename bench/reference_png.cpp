// Two PNG writers to compare ours with: a plain one on zlib with libpng's default settings, for
// sizes, and libspng's encoder at zlib level 6, for speed and size.
#include "reference_png.h"

#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "image/png_writer_filter.h"

namespace kestrune::bench {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a complete PNG in memory from an RGBA image, in three ways. Two share one path: the rows
// are filtered, each behind a byte naming its filter, then deflated as one zlib stream, which is
// cut into IDAT chunks between IHDR and IEND. They differ in where the filtered rows come from and
// in the chunk size. The third hands the samples to libspng and copies the finished file out.
// Another pixel format or a failed encoder call ends in an exception.
constexpr int bpp = 4;

// Picks whichever neighbour lies nearest to a + b - c. With a = 10, b = 20, c = 12, p is 18 and
// the distances are 8, 2 and 6, so b is returned. Ties must go to a, then b, then c, because a
// decoder repeats the same choice.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Filter `type` of one row; `prior` is the row above (zeros for the first).
void filter_row(int type, const std::uint8_t* row, const std::uint8_t* prior, std::size_t n,
                std::uint8_t* out) {
    for (std::size_t i = 0; i < n; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = prior[i];
        const int c = i >= bpp ? prior[i - bpp] : 0;
        // Type 0 has no case below: the prediction stays 0 and the row is copied as it is.
        int predicted = 0;
        switch (type) {
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                // The sum is taken in int, so 200 + 255 gives 227 and does not wrap at 256 first.
                predicted = (a + b) / 2;
                break;
            case 4:
                predicted = paeth(a, b, c);
                break;
        }
        // The cast wraps modulo 256, which the decoder's addition undoes: 3 predicted as 5 is
        // stored as 254.
        out[i] = static_cast<std::uint8_t>(row[i] - predicted);
    }
}

// libpng's measure: each byte read as signed, absolute values summed.
std::uint64_t cost(const std::uint8_t* bytes, std::size_t n) {
    std::uint64_t sum = 0;
    // Small differences count as small whatever their sign: 254 costs 2, 127 costs 127 and 128
    // costs 128.
    for (std::size_t i = 0; i < n; ++i) sum += bytes[i] < 128 ? bytes[i] : 256 - bytes[i];
    return sum;
}

// Returns stride + 1 bytes a row, filter type first. The stride is used as the row's length, so it
// must be exactly width * 4, without padding.
Bytes filtered(const Image& rgba) {
    const std::size_t n = rgba.stride();
    Bytes out;
    out.reserve((n + 1) * rgba.height());
    const Bytes zeros(n, 0);
    std::array<Bytes, 5> trial;
    for (Bytes& t : trial) t.resize(n);
    for (int y = 0; y < rgba.height(); ++y) {
        // Prediction works from the unfiltered row above, as a decoder has already rebuilt that
        // row when it needs it.
        const std::uint8_t* prior = y > 0 ? rgba.row(y - 1) : zeros.data();
        int best = 0;
        std::uint64_t best_cost = UINT64_MAX;
        for (int type = 0; type < 5; ++type) {
            filter_row(type, rgba.row(y), prior, n, trial[type].data());
            const std::uint64_t c = cost(trial[type].data(), n);
            // The strict comparison lets the lowest type win a tie, so an all-zero row keeps type
            // 0.
            if (c < best_cost) best = type, best_cost = c;
        }
        out.push_back(static_cast<std::uint8_t>(best));
        out.insert(out.end(), trial[best].begin(), trial[best].end());
    }
    return out;
}

Bytes deflate_level6(const Bytes& data) {
    z_stream z{};
    // Positive window bits (15) make zlib write its own header and checksum around the data, which
    // PNG requires in IDAT.
    if (deflateInit2(&z, 6, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    // The bound is asked for after deflateInit2 because it depends on those settings. A buffer
    // this large lets a single Z_FINISH call take everything.
    Bytes out(deflateBound(&z, data.size()));
    // zlib declares its input pointer non-const by default, but deflate only reads through it.
    z.next_in = const_cast<Bytes::value_type*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    // Ends the stream before the status is checked, so zlib's state is released on failure too.
    deflateEnd(&z);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    return out;
}

// PNG integers are big-endian: 8192 goes out as 00 00 20 00.
void put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(Bytes& out, std::string_view type, const std::uint8_t* data, std::size_t n) {
    put32(out, static_cast<std::uint32_t>(n));
    // The CRC covers the type and the data but not the length, so its range starts after the
    // length field.
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data, data + n);
    put32(out, static_cast<std::uint32_t>(
                   crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// Signature and IHDR.
Bytes rgba_head(const Image& rgba) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    put32(ihdr, static_cast<std::uint32_t>(rgba.width()));
    put32(ihdr, static_cast<std::uint32_t>(rgba.height()));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive, no interlace
    chunk(out, "IHDR", ihdr.data(), ihdr.size());
    return out;
}

}  // namespace

std::vector<std::uint8_t> reference_png(const Image& rgba) {
    // Must come first: bpp and the IHDR's colour type both take four 8-bit channels for granted.
    if (rgba.format() != PixelFormat::RGBA) throw std::invalid_argument("not an RGBA image");
    Bytes out = rgba_head(rgba);
    const Bytes idat = deflate_level6(filtered(rgba));
    // The chunks split one zlib stream at arbitrary points: 20000 bytes become 8192, 8192 and
    // 3616.
    for (std::size_t at = 0; at < idat.size(); at += 8192) {
        chunk(out, "IDAT", idat.data() + at, std::min<std::size_t>(8192, idat.size() - at));
    }
    chunk(out, "IEND", nullptr, 0);
    return out;
}

std::vector<std::uint8_t> zlib6_png(const Image& rgba) {
    if (rgba.format() != PixelFormat::RGBA) throw std::invalid_argument("not an RGBA image");
    // Sized for one filter byte and one stride per row, the same layout that filtered() produces.
    Bytes rows((rgba.stride() + 1) * static_cast<std::size_t>(rgba.height()));
    png::filter_image(rgba, rows.data());
    const Bytes idat = deflate_level6(rows);
    Bytes out = rgba_head(rgba);
    constexpr std::size_t idat_size = std::size_t{256} << 10;  // as ours
    for (std::size_t at = 0; at < idat.size(); at += idat_size) {
        chunk(out, "IDAT", idat.data() + at, std::min(idat_size, idat.size() - at));
    }
    chunk(out, "IEND", nullptr, 0);
    return out;
}

std::vector<std::uint8_t> libspng_png(const Image& rgba) {
    if (rgba.format() != PixelFormat::RGBA) throw std::invalid_argument("not an RGBA image");
    // The deleter frees the context on every way out, including when check throws.
    const std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER),
                                                                  &spng_ctx_free);
    const auto check = [](int err) {
        if (err != 0) throw std::runtime_error(std::string("libspng: ") + spng_strerror(err));
    };
    if (!ctx) throw std::runtime_error("libspng: out of memory");
    check(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1));
    check(spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 6));
    check(spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_ALL));
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(rgba.width());
    ihdr.height = static_cast<std::uint32_t>(rgba.height());
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    check(spng_set_ihdr(ctx.get(), &ihdr));
    const auto samples = rgba.bytes();
    // SPNG_FMT_PNG says the samples already have the layout given in the IHDR, and FINALIZE also
    // writes the end of the file.
    check(spng_encode_image(ctx.get(), samples.data(), samples.size(), SPNG_FMT_PNG,
                            SPNG_ENCODE_FINALIZE));
    std::size_t length = 0;
    int err = 0;
    // The buffer is malloc'd by libspng and becomes ours.
    const std::unique_ptr<void, decltype(&std::free)> buffer(
        spng_get_png_buffer(ctx.get(), &length, &err), &std::free);
    // Checked before the buffer is read, and after it has an owner, so a throw here leaks nothing.
    check(err);
    const auto* begin = static_cast<const std::uint8_t*>(buffer.get());
    // Copies the whole file, since a vector cannot take over a malloc'd block.
    return Bytes(begin, begin + length);
}

}  // namespace kestrune::bench
