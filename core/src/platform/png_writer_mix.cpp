// The share of level 10 in "small", measured against zlib level 6 on a sample of the rows.
#include "platform/png_writer_mix.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "platform/errors.h"

namespace kestrune::png {

namespace {

// Rounds of 3 MiB: long enough that the restart of the window at every part costs little (about
// 1.4 KB a part), short enough that level 10's share is spread over the whole picture.
constexpr std::size_t round_size = std::size_t{3} << 20;

// The sample: two pieces of every round, at its start and at its middle, a sixty-fourth of it
// each but never less than 128 KiB. Pieces of 32 KiB make level 7 look 1-2 % worse against zlib
// than it is on the whole picture, and one piece a round misses the parts of sprite sheets that
// differ from the start.
constexpr std::size_t pieces = 2;
constexpr std::size_t sample_least = std::size_t{128} << 10;

// What the sample's ratios miss: the second part of every round restarts the window, where the
// sample's pieces cost all three compressors alike; and the sample is not the whole picture.
constexpr double margin = 0.006;

// Pictures whose rows fit in this much go through level 10 alone.
constexpr std::size_t alone_at_most = round_size * 2 / 5;

struct ZlibStream {
    z_stream z{};
    ZlibStream() {
        if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK) {
            throw IoError("cannot encode PNG: out of memory");
        }
    }
    ~ZlibStream() { deflateEnd(&z); }
    ZlibStream(const ZlibStream&) = delete;
    ZlibStream& operator=(const ZlibStream&) = delete;

    std::size_t size(const std::uint8_t* data, std::size_t n, std::vector<std::uint8_t>& out) {
        deflateReset(&z);
        out.resize(deflateBound(&z, n));
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = static_cast<uInt>(n);
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END) {
            throw IoError("cannot encode PNG: the sample outgrew its bound");
        }
        return out.size() - z.avail_out;
    }
};

std::size_t libdeflate_size(libdeflate_compressor* compressor, const std::uint8_t* data,
                            std::size_t n, std::vector<std::uint8_t>& out) {
    out.resize(libdeflate_deflate_compress_bound(compressor, n));
    const std::size_t size =
        libdeflate_deflate_compress(compressor, data, n, out.data(), out.size());
    if (size == 0) throw IoError("cannot encode PNG: the sample outgrew its bound");
    return size;
}

}  // namespace

bool near_optimal_alone(std::size_t total) {
    return total <= alone_at_most;
}

double near_optimal_share(const std::uint8_t* rows, std::size_t total,
                          libdeflate_compressor* near_optimal, libdeflate_compressor* lazy) {
    ZlibStream zlib;
    std::vector<std::uint8_t> out;
    double zlib_bytes = 0, near_optimal_bytes = 0, lazy_bytes = 0;
    for (std::size_t at = 0; at < total; at += round_size) {
        const std::size_t n = std::min(round_size, total - at);
        const std::size_t piece = std::min(n / pieces, std::max(n / (32 * pieces), sample_least));
        for (std::size_t k = 0; k < pieces; ++k) {
            const std::uint8_t* from = rows + at + k * (n / pieces);
            zlib_bytes += static_cast<double>(zlib.size(from, piece, out));
            near_optimal_bytes +=
                static_cast<double>(libdeflate_size(near_optimal, from, piece, out));
            lazy_bytes += static_cast<double>(libdeflate_size(lazy, from, piece, out));
        }
    }
    // Sizes against zlib's: level 7 alone at r7, level 10 alone at r10, a share s of level 10
    // at about r7 - s (r7 - r10).
    const double r7 = lazy_bytes / zlib_bytes, r10 = near_optimal_bytes / zlib_bytes;
    if (r7 - r10 < 0.005) return 1.0;
    return std::clamp((r7 - 1 + margin) / (r7 - r10), 0.0, 1.0);
}

std::vector<Part> mixed_parts(std::size_t total, double share) {
    if (near_optimal_alone(total)) return {{0, total, true}};
    std::vector<Part> parts;
    for (std::size_t at = 0; at < total; at += round_size) {
        const std::size_t n = std::min(round_size, total - at);
        const auto first = static_cast<std::size_t>(std::llround(share * static_cast<double>(n)));
        if (first > 0) parts.push_back({at, first, true});
        if (first < n) parts.push_back({at + first, n - first, false});
    }
    return parts;
}

}  // namespace kestrune::png
