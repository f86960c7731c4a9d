// The yardsticks of the benchmarks: an RGBA image encoded as the usual PNG writers do it.
#pragma once

#include <cstdint>
#include <vector>

#include "image/image.h"

namespace kestrune::bench {

// libpng's defaults: each row filtered with whichever of the five filters gives the least sum
// of absolute (signed) bytes, zlib level 6 with the Z_FILTERED strategy, 8 KiB IDAT chunks.
std::vector<std::uint8_t> reference_png(const Image& rgba);

// libspng's encoder as a program would use it plainly: zlib level 6, all five filters tried on
// each row by libspng's own adaptive choice. The speed yardstick of our writer.
std::vector<std::uint8_t> libspng_png(const Image& rgba);

// Our writer's filtered rows compressed by zlib at level 6 with the Z_FILTERED strategy, as
// libpng and libspng compress them (a percent or two smaller than zlib's default strategy on
// filtered rows): the yardstick of both compression modes' size and speed.
// IDAT chunks of our writer's size.
std::vector<std::uint8_t> zlib6_png(const Image& rgba);

}  // namespace kestrune::bench
