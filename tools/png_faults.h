// PNG files with the faults that libspng reads past although the format forbids them: what
// texture exporters have been seen to write, and what must open as it always did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrune::fixtures {

struct PngFault {
    std::string name;  // a file name stem, "extra-row"
    std::vector<std::uint8_t> bytes;
};

// The faults made on `png`, a non-interlaced file of ours whose rows inflate to `raw_size`
// bytes, with the image data cut into IDAT chunks of `piece` bytes: bytes after the zlib stream
// inside the image data, one byte or one row more of inflated data than the picture needs, the
// stream's Adler-32 missing, a wrong CRC on IEND and on the last IDAT chunk.
std::vector<PngFault> tolerated_png_faults(const std::vector<std::uint8_t>& png,
                                           std::size_t raw_size, std::size_t piece);

}  // namespace kestrune::fixtures
