// Undoing PNG row filters for 8-bit samples, in place: the reader's inner loop, written so that
// each filter is one tight loop per row rather than a switch per byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrune::png {

// `rows` holds `height` rows, each its filter type byte followed by `stride` filtered bytes, of
// pixels `bytes_per_pixel` (1 to 4) bytes wide. Afterwards the first stride * height bytes hold
// the samples row after row, without the type bytes. Gives the number of the first row whose type
// is not one of the five filters (the buffer then holds nothing of use), or `height` when every
// row was undone.
std::size_t unfilter_rows(std::uint8_t* rows, std::size_t stride, std::size_t height,
                          int bytes_per_pixel);

}  // namespace kestrune::png
