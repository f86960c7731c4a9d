// Our PNG writer: the chunks written by hand, the image data filtered row by row and compressed
// with libdeflate in one zlib stream. Writes every pixel format an Image keeps, at 8 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "image/image.h"

namespace kestrune {

// How hard the writer compresses. "small" never makes files larger than the usual zlib level 6
// writer does; "fast" writes a few per cent more bytes several times faster.
enum class PngCompression { small, fast };

// "small" and "fast"; nothing for any other text.
std::optional<PngCompression> png_compression_from_name(std::string_view name);
std::string_view png_compression_name(PngCompression mode);

namespace png {

// The whole PNG file: signature, IHDR, PLTE and tRNS for palette images (tRNS only up to the
// last entry that is not opaque), tRNS for a colour key, the IDAT chunks and IEND. ValueError
// for an empty image or a palette image without entries.
std::vector<std::uint8_t> encode(const Image& image, PngCompression mode);
// The same, letting go of the image's samples as soon as they are filtered: the writer then
// holds little more than one copy of the picture at any time.
std::vector<std::uint8_t> encode(Image&& image, PngCompression mode);

}  // namespace png

}  // namespace kestrune
