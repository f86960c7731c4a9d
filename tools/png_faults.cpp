// The tolerated PNG faults, made by taking a file apart into its chunks and putting it together
// again with the image data changed and fresh CRCs (but for the one made wrong on purpose).
#include "png_faults.h"

#include <libdeflate.h>

#include <memory>
#include <stdexcept>

namespace kestrune::fixtures {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes a PNG apart and rebuilds it once per fault. chunks_of splits the file,
// tolerated_png_faults joins the IDAT data and inflates it to the raw rows, and png_of writes the
// altered stream back with matching CRCs. Faults in the pixel data go through deflate again,
// faults in the stream's tail are made on the compressed bytes, and CRC faults are applied last,
// to a finished file.
struct Chunk {
    std::string type;
    Bytes data;
};

// Widening to 32 bits before shifting keeps a top byte of 0x80 or more out of the sign bit of int.
// Bytes 0, 0, 1, 0 give 256.
std::uint32_t big_endian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::vector<Chunk> chunks_of(const Bytes& png) {
    std::vector<Chunk> chunks;
    // Starts behind the 8 byte signature. A chunk is 12 bytes plus its data: length, type and CRC
    // of 4 each; an empty IEND just meets the bound. The CRC is not kept, since png_of computes a
    // new one.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = big_endian(&png[at]);
        chunks.push_back({std::string(png.begin() + at + 4, png.begin() + at + 8),
                          Bytes(png.begin() + at + 8, png.begin() + at + 8 + length)});
        at += length + 12;
    }
    return chunks;
}

// The file of `chunks` with the image data `stream` in pieces where the IDAT chunks were.
Bytes png_of(const std::vector<Chunk>& chunks, const Bytes& stream, std::size_t piece) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto put32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    const auto put = [&](const std::string& type, const std::uint8_t* data, std::size_t size) {
        put32(static_cast<std::uint32_t>(size));
        // The CRC covers type and data but not the length, hence the joined buffer.
        Bytes body(type.begin(), type.end());
        body.insert(body.end(), data, data + size);
        png.insert(png.end(), body.begin(), body.end());
        put32(libdeflate_crc32(0, body.data(), body.size()));
    };
    bool data_written = false;
    for (const Chunk& c : chunks) {
        if (c.type != "IDAT") {
            // Other chunks keep their place and order; the whole stream goes where the first IDAT
            // stood and later IDATs are skipped.
            put(c.type, c.data.data(), c.data.size());
        } else if (!data_written) {
            // A stream of 250 bytes with a piece of 100 becomes chunks of 100, 100 and 50.
            for (std::size_t at = 0; at < stream.size(); at += piece) {
                put("IDAT", stream.data() + at, std::min(piece, stream.size() - at));
            }
            data_written = true;
        }
    }
    return png;
}

Bytes deflate(const Bytes& raw) {
    const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(
        libdeflate_alloc_compressor(6), libdeflate_free_compressor);
    Bytes out(libdeflate_zlib_compress_bound(c.get(), raw.size()));
    // The buffer starts at the worst-case size and is cut to the length really written.
    out.resize(libdeflate_zlib_compress(c.get(), raw.data(), raw.size(), out.data(), out.size()));
    return out;
}

Bytes inflate(const Bytes& stream, std::size_t size) {
    const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> d(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    Bytes out(size);
    // With a null pointer for the actual size, libdeflate demands exactly `size` bytes of output,
    // so a wrong raw_size throws here.
    if (libdeflate_zlib_decompress(d.get(), stream.data(), stream.size(), out.data(), size,
                                   nullptr) != LIBDEFLATE_SUCCESS) {
        throw std::invalid_argument("tolerated_png_faults: the image data does not inflate");
    }
    return out;
}

// Flips a bit of the CRC of the last chunk of `type`.
Bytes with_wrong_crc(Bytes png, const std::string& type) {
    std::size_t crc_at = 0;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = big_endian(&png[at]);
        if (std::string(png.begin() + at + 4, png.begin() + at + 8) == type) {
            // The scan goes on after a match, so the last chunk of the type wins.
            crc_at = at + 8 + length;
        }
        at += length + 12;
    }
    // The CRC is big-endian, so this is its lowest byte; flipping one bit is certain to make it
    // differ from the right value.
    png[crc_at + 3] ^= 0x01;
    return png;
}

}  // namespace

std::vector<PngFault> tolerated_png_faults(const Bytes& png, std::size_t raw_size,
                                           std::size_t piece) {
    const std::vector<Chunk> chunks = chunks_of(png);
    Bytes stream;
    for (const Chunk& c : chunks) {
        if (c.type == "IDAT") stream.insert(stream.end(), c.data.begin(), c.data.end());
    }
    const Bytes rows = inflate(stream, raw_size);
    // Offset 20 is the height in IHDR, behind signature, length, type and width. A 96 x 128 RGBA
    // picture has 49280 raw bytes, so a row is 385: the filter byte and 384 of pixels.
    const std::size_t row = raw_size / big_endian(&png[8 + 8 + 4]);

    Bytes trailing = stream;
    trailing.insert(trailing.end(), {0, 0, 0, 0});
    Bytes extra_byte = rows;
    extra_byte.push_back(0);
    Bytes extra_row = rows;
    // Repeating the first row, filter byte included, keeps the surplus row well formed.
    extra_row.insert(extra_row.end(), rows.begin(), rows.begin() + row);
    // The Adler-32 is the last four bytes of a zlib stream.
    const Bytes no_adler(stream.begin(), stream.end() - 4);
    const Bytes same = png_of(chunks, stream, piece);
    return {
        {"trailing-bytes", png_of(chunks, trailing, piece)},
        {"extra-byte", png_of(chunks, deflate(extra_byte), piece)},
        {"extra-row", png_of(chunks, deflate(extra_row), piece)},
        {"no-adler32", png_of(chunks, no_adler, piece)},
        {"iend-crc", with_wrong_crc(same, "IEND")},
        {"idat-crc", with_wrong_crc(same, "IDAT")},
    };
}

}  // namespace kestrune::fixtures
