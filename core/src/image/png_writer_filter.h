// PNG row filtering for the writer: each row goes out with the one of the five filters that the
// heuristic picks, led by the filter's type byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image.h"

namespace kestrune::png {

// The five PNG filter types.
enum class Filter : std::uint8_t { none = 0, sub = 1, up = 2, average = 3, paeth = 4 };

// Writes the image's rows, each as its type byte and `image.stride()` filtered bytes, into `out`,
// which holds (stride + 1) * height bytes. Palette images go unfiltered: prediction makes no
// sense between indices. Other rows take the filter whose output has the least sum of absolute
// values when read as signed bytes (the usual adaptive choice).
void filter_image(const Image& image, std::uint8_t* out);

// The same for the `count` rows from row `first` on, which fill (stride + 1) * count bytes.
void filter_image_rows(const Image& image, int first, int count, std::uint8_t* out);

// One row with a given filter: `row` and `prior` (the row above, or zeros) are `n` bytes with
// `bpp` bytes a pixel. For tests and the heuristic's comparisons.
void filter_row(Filter filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t n,
                int bpp, std::uint8_t* out);

}  // namespace kestrune::png
