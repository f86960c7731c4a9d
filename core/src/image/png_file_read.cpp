// Walks a PNG file's chunk headers and takes the chunks the readers need, either into memory or
// only counting them; both ways make the same walk, so that what a read costs is known before.
#include "image/png_file_read.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

#include "base/errors.h"
#include "base/translation.h"
#include "image/image.h"
#include "image/png_image_data.h"
#include "platform/disk.h"
#include "platform/files.h"
#include "platform/os_error.h"

namespace kestrune::png {

namespace {

namespace fs = std::filesystem;
using Byte = std::uint8_t;

constexpr Byte signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t max_chunk_length = 0x7FFFFFFF;
// Ancillary chunks: libspng keeps at most chunk_limit of them and passes over the rest.
constexpr std::uint64_t other_chunks_limit = 2 * std::uint64_t{chunk_limit};
// Room beyond the stream's bound for the block headers that another encoder may spend on a small
// picture, and for image data in chunks smaller than their own framing.
constexpr std::uint64_t allowance = 64 * 1024;

std::uint32_t big_endian(const Byte* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The filtered rows a picture inflates to: a filter byte and the packed samples per row, over
// the seven reduced images of Adam7 when interlaced. Unknown depths and colour types count as
// the widest, which the readers refuse anyway.
struct RawRows {
    std::uint64_t bytes = 0;
    std::uint64_t rows = 0;
};

RawRows raw_rows(std::uint32_t width, std::uint32_t height, Byte depth, Byte colour_type,
                 bool interlaced) {
    const int channels = colour_type == 0 || colour_type == 3 ? 1
                         : colour_type == 4                   ? 2
                         : colour_type == 2                   ? 3
                                                              : 4;
    const std::uint64_t bits = std::uint64_t(channels) * std::min<Byte>(depth, 16);
    RawRows raw;
    const auto add = [&](std::uint64_t w, std::uint64_t h) {
        if (w == 0) return;
        raw.bytes += h * (1 + (w * bits + 7) / 8);
        raw.rows += h;
    };
    if (!interlaced) {
        add(width, height);
        return raw;
    }
    struct Pass {
        std::uint32_t x, y, dx, dy;
    };
    constexpr Pass passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const Pass& p : passes) {
        const std::uint64_t w = width > p.x ? (width - p.x + p.dx - 1) / p.dx : 0;
        const std::uint64_t h = height > p.y ? (height - p.y + p.dy - 1) / p.dy : 0;
        add(w, h);
    }
    return raw;
}

// The most a valid encoder may make of the rows. zlib's compressBound covers its own deflate in
// one call; an encoder that flushes after every row (or writes each row as a stored block) adds
// a block header and an empty stored block a row, and a stored block's header for every 64 KiB
// in it, which on a tall narrow picture passes that bound by far.
std::uint64_t stream_bound(const RawRows& raw) {
    const std::uint64_t zlib_bound =
        raw.bytes + (raw.bytes >> 12) + (raw.bytes >> 14) + (raw.bytes >> 25) + 13;
    const std::uint64_t flushed = raw.bytes + 16 * raw.rows + 5 * (raw.bytes / 65535 + 1) + 16;
    return std::max(zlib_bound, flushed);
}

// The file's bytes, taken into memory (`keep`) or only counted.
class Source {
  public:
    Source(const fs::path& path, bool keep) : path_(path), keep_(keep) {
        errno = 0;
        in_.open(files::os_path(path), std::ios::binary);
        if (!in_) fail(errno);
        std::error_code error;
        const std::uintmax_t size = fs::file_size(files::os_path(path), error);
        if (!error) file_size_ = size;
    }

    // Reads `n` bytes of framing (signature, chunk header, IHDR) into `out`; false when the file
    // ends first.
    bool framing(Byte* out, std::size_t n) {
        in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
        const auto got = static_cast<std::size_t>(in_.gcount());
        if (in_.bad()) fail(errno);
        count_ += got;
        if (keep_) bytes_.append(reinterpret_cast<const char*>(out), got);
        return got == n;
    }

    // Takes `n` bytes of chunk data, or passes over them; false when the file ends first.
    bool data(std::uint64_t n) {
        const std::uint64_t there = std::min(n, file_size_ - std::min(file_size_, count_));
        if (!keep_) {
            in_.seekg(static_cast<std::streamoff>(there), std::ios::cur);
            count_ += there;
            return there == n;
        }
        const std::size_t old = bytes_.size();
        bytes_.resize(old + static_cast<std::size_t>(there));
        in_.read(bytes_.data() + old, static_cast<std::streamsize>(there));
        const auto got = static_cast<std::size_t>(in_.gcount());
        if (in_.bad()) fail(errno);
        bytes_.resize(old + got);
        count_ += got;
        return got == n;
    }

    // Room for what the walk may still take, so that the bytes are not moved as they grow.
    void expect(std::uint64_t more) {
        if (!keep_) return;
        const std::uint64_t there = file_size_ - std::min(file_size_, count_);
        bytes_.reserve(bytes_.size() + static_cast<std::size_t>(std::min(more, there)));
    }

    // Puts back the last `n` bytes of framing: a chunk header that the walk stops at.
    void give_back(std::size_t n) {
        count_ -= n;
        if (keep_) bytes_.resize(bytes_.size() - n);
    }

    std::uint64_t count() const { return count_; }
    std::string take_bytes() { return std::move(bytes_); }

  private:
    [[noreturn]] void fail(int err) const {
        throw IoError(err != 0 ? files::failure(files::Action::read, path_,
                                                std::error_code(err, std::generic_category()))
                               : files::failure(files::Action::read, path_, tr("未知错误")));
    }

    const fs::path& path_;
    bool keep_;
    std::ifstream in_;
    // A file whose size is not known is read until it ends.
    std::uint64_t file_size_ = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t count_ = 0;
    std::string bytes_;
};

bool is_type(const Byte* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

void walk(Source& source) {
    Byte head[8];
    if (!source.framing(head, 8) || std::memcmp(head, signature, 8) != 0) return;
    // IHDR comes first, or no reader takes the file.
    Byte ihdr[8 + 13 + 4];
    if (!source.framing(ihdr, sizeof ihdr)) return;
    if (big_endian(ihdr) != 13 || !is_type(ihdr + 4, "IHDR")) return;
    const std::uint32_t width = big_endian(ihdr + 8);
    const std::uint32_t height = big_endian(ihdr + 12);
    if (width > std::uint32_t(max_image_side) || height > std::uint32_t(max_image_side)) return;

    const std::uint64_t bound =
        stream_bound(raw_rows(width, height, ihdr[16], ihdr[17], ihdr[20] != 0));
    std::uint64_t data_left = bound + allowance;
    std::uint64_t framing_left = bound + allowance;
    std::uint64_t other_left = other_chunks_limit;
    source.expect(data_left + framing_left + 12);
    while (source.framing(head, 8)) {
        const std::uint32_t length = big_endian(head);
        const Byte* type = head + 4;
        const std::uint64_t size = std::uint64_t{length} + 12;
        if (is_type(type, "IDAT")) {
            if (length > max_chunk_length || framing_left < 12) return source.give_back(8);
            framing_left -= 12;
            // Data beyond the bound is not taken: the chunk is cut there, and the readers have
            // whatever rows the stream gives before it.
            const std::uint64_t taken = std::min<std::uint64_t>(length, data_left);
            data_left -= taken;
            if (!source.data(taken) || taken < length || !source.data(4)) return;
            continue;
        }
        // Unknown critical chunks (and the zeros a file may be padded with) are refused before
        // the image data and never read after it.
        const bool critical = (type[0] & 0x20) == 0;
        const bool known = is_type(type, "PLTE") || is_type(type, "IEND");
        if ((critical && !known) || length > chunk_limit || size > other_left) {
            return source.give_back(8);
        }
        other_left -= size;
        if (!source.data(std::uint64_t{length} + 4) || is_type(type, "IEND")) return;
    }
}

}  // namespace

std::string read_needed(const fs::path& path) {
    Source source(path, true);
    walk(source);
    return source.take_bytes();
}

std::uint64_t needed_size(const fs::path& path) {
    Source source(path, false);
    walk(source);
    return source.count();
}

}  // namespace kestrune::png
