// Fuzz target: our own PNG reader against libspng on the same bytes. On every file our reader
// takes (8-bit, not interlaced) both must give the same image, or ours must refuse through one of
// the checks libspng does not make; it must never read a file libspng refuses. Such a refusal is
// confirmed here on its own: a chunk whose CRC is wrong, or image data that zlib itself does not
// inflate cleanly to exactly the rows of the picture. The combined reader that every texture goes
// through (ours, libspng where ours refuses) must give libspng's result on every input, from
// memory and from a file.
#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/errors.h"
#include "image/png_codec.h"
#include "image/png_image_data.h"

using namespace kestrune;

namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint32_t big_endian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

struct Walk {
    bool bad_crc = false;            // a chunk up to IEND with a wrong or missing CRC
    std::vector<std::uint8_t> data;  // the first run of whole IDAT chunks, joined
};

Walk walk(Bytes png) {
    Walk w;
    bool seen = false, ended = false;
    for (std::size_t at = 8; png.size() - at >= 8;) {
        const std::uint32_t length = big_endian(&png[at]);
        const std::size_t left = png.size() - at - 8;
        if (length > 0x7FFFFFFF || left < std::size_t{length} + 4) {
            // A chunk whose data is there but whose CRC is cut off cannot be checked.
            w.bad_crc = w.bad_crc || (length <= left && !ended);
            break;
        }
        const std::uint8_t* type = &png[at + 4];
        const auto crc = crc32(crc32(0, nullptr, 0), type, length + 4);
        if (crc != big_endian(type + 4 + length)) w.bad_crc = true;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            if (!ended) w.data.insert(w.data.end(), type + 4, type + 4 + length);
            seen = true;
        } else {
            ended = ended || seen;
            if (std::memcmp(type, "IEND", 4) == 0) break;
        }
        at += std::size_t{length} + 12;
    }
    return w;
}

// Whether zlib inflates the data, Adler-32 checked, to exactly `size` bytes with nothing after.
bool inflates_cleanly(const std::vector<std::uint8_t>& data, std::size_t size) {
    std::vector<std::uint8_t> out(size + 1);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) __builtin_trap();
    z.next_in = const_cast<std::uint8_t*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int status = Z_OK;
    while (status == Z_OK) status = inflate(&z, Z_NO_FLUSH);
    const bool clean = status == Z_STREAM_END && z.total_out == size && z.avail_in == 0;
    inflateEnd(&z);
    return clean;
}

// The combined reader must read the bytes as libspng does: the same image, or a refusal.
void expect_libspng_result(const std::function<Image()>& read, const std::optional<Image>& theirs) {
    try {
        const Image image = read();
        if (!theirs || image != *theirs) __builtin_trap();
    } catch (const IoError&) {
        if (theirs) __builtin_trap();
    }
}

// One file per fuzzing process, rewritten for every input.
const std::filesystem::path& input_file() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("kestrune-fuzz-png-" + std::to_string(::getpid()) + ".png");
    return file;
}

void remove_input_file() {
    std::error_code ignored;
    std::filesystem::remove(input_file(), ignored);
}

int channels_of(std::uint8_t colour_type) {
    switch (colour_type) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The path is made before the clean-up is registered, so that it outlives the clean-up.
    input_file();
    std::atexit(remove_input_file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Pictures of more than 4 M pixels would only measure the allocator.
    if (size >= 24 && std::uint64_t{big_endian(data + 16)} * big_endian(data + 20) > (1u << 22))
        return -1;
    const Bytes bytes(data, size);
    std::optional<Image> theirs;
    try {
        theirs = decode_png(bytes, "fuzz input", PngReader::libspng);
    } catch (const IoError&) {
    }
    expect_libspng_result([&] { return decode_png(bytes, "fuzz input"); }, theirs);
    std::ofstream(input_file(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    expect_libspng_result([&] { return read_png(input_file()); }, theirs);

    // The IHDR chunk comes first, or libspng refuses the file and so must we.
    const bool ours_takes = size >= 29 && data[24] == 8 && data[28] == 0;
    try {
        const Image ours = decode_png(bytes, "fuzz input", PngReader::own);
        if (!ours_takes || !theirs || ours != *theirs) __builtin_trap();
    } catch (const png::StricterCheck& e) {
        if (!theirs) return 0;
        const Walk w = walk(bytes);
        const std::size_t rows = std::size_t{big_endian(data + 20)} *
                                 (std::size_t{big_endian(data + 16)} * channels_of(data[25]) + 1);
        switch (e.kind()) {
            case png::StricterCheck::Kind::crc:
                if (!w.bad_crc) __builtin_trap();
                break;
            case png::StricterCheck::Kind::stream:
                if (inflates_cleanly(w.data, rows)) __builtin_trap();
                break;
            case png::StricterCheck::Kind::limit:
                __builtin_trap();  // no chunk this large fits the inputs
        }
    } catch (const IoError&) {
        if (ours_takes && theirs) __builtin_trap();
    }
    return 0;
}
