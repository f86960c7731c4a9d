// The size yardstick of the benchmark: an RGBA image encoded as the usual PNG writer does it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/image.h"

namespace kestrune::bench {

// libpng's defaults: each row filtered with whichever of the five filters gives the least sum
// of absolute (signed) bytes, zlib level 6 with the Z_FILTERED strategy, 8 KiB IDAT chunks.
std::vector<std::uint8_t> reference_png(const Image& rgba);

}  // namespace kestrune::bench
