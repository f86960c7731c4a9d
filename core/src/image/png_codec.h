// PNG reading (our own path for 8-bit non-interlaced files, libspng for the rest) and writing (on
// our libdeflate writer). Files are read in their own pixel format at 8 bits a sample; every
// failure to read or decode is an IoError naming the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "image/image.h"
#include "image/png_writer.h"

namespace kestrune {

// How the file's formats land in an Image:
// - gray, gray+alpha, RGB, RGBA and palette keep their format; palette images keep their
//   indices (1, 2 and 4-bit ones unpacked to a byte each), PLTE entries and tRNS alphas;
// - 16-bit samples keep their high byte; 1, 2 and 4-bit gray is scaled to 0..255;
// - a tRNS colour key is kept on 8-bit and smaller images; on 16-bit ones it is applied while
//   reading (gray becomes GrayAlpha, RGB becomes RGBA), because 8 bits cannot hold it exactly.
// Images larger than max_image_side either way are refused. Only the bytes the picture needs are
// read (png_file_read.h): a file padded far beyond IEND costs no more than one that is not.
Image read_png(const std::filesystem::path& path);

// What a PNG file announces in its header: size and sample layout.
struct PngHeader {
    int width = 0;
    int height = 0;
    int bit_depth = 0;
    int colour_type = 0;
    std::uint64_t read_size = 0;  // the bytes read_png takes from the file (png_file_read.h)
};
// Reads the file's first bytes and its chunk headers, no chunk's data; no value when it cannot be
// read or does not begin like a PNG file (read_png then tells why).
std::optional<PngHeader> read_png_header(const std::filesystem::path& path);
// The most memory read_png holds for such a file: the bytes it reads, the decoded samples and,
// for 16-bit files, the samples before they are narrowed.
std::uint64_t decode_bytes(const PngHeader& header);

// Which path decodes. `automatic` takes ours (png_image_data.h) for 8-bit non-interlaced files and
// libspng's decoder for everything else and for every file ours refuses: its result is libspng's
// on every file, our error only where both refuse. The other two force one path so that the two
// can be compared; `own` refuses files outside its scope with an IoError.
enum class PngReader { automatic, libspng, own };

// `what` names the source in messages (usually the file's path).
Image decode_png(std::span<const std::uint8_t> bytes, std::string_view what,
                 PngReader reader = PngReader::automatic);

// 8-bit PNG in the image's own format (PLTE and tRNS for palette images, tRNS for a colour
// key). ValueError for an empty image, which PNG cannot hold.
std::vector<std::uint8_t> encode_png(const Image& image,
                                     PngCompression mode = PngCompression::small);
// The same, freeing the image's samples once they are filtered (a painting that is only
// written need not be held next to its filtered copy).
std::vector<std::uint8_t> encode_png(Image&& image, PngCompression mode = PngCompression::small);
// Encodes and writes through files::write_atomic.
void write_png(const std::filesystem::path& path, const Image& image,
               PngCompression mode = PngCompression::small);

}  // namespace kestrune
