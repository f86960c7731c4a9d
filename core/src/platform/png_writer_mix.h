// How "small" mixes its two deflate levels in one stream: rounds of the filtered rows, each led by
// a part at level 10 (near-optimal parsing) and ended by one at level 7, with the share of level
// 10 that the picture needs to stay below zlib level 6's size, measured on a sample.
#pragma once

#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrune::png {

struct Part {
    std::size_t at, size;
    bool near_optimal;
};

// The share of each round to give level 10: a sample of every round is compressed by zlib at
// level 6 (Z_FILTERED, as libpng writes) and by `near_optimal` and `lazy` (levels 10 and 7), and
// level 10 gets as much as the sample says it takes to land below zlib's size, with a margin.
double near_optimal_share(const std::uint8_t* rows, std::size_t total,
                          libdeflate_compressor* near_optimal, libdeflate_compressor* lazy);

// The parts of `total` bytes of rows: each round starts with `share` of it at level 10. Rows that
// fit in a small part of one round go through level 10 alone, without a sample.
std::vector<Part> mixed_parts(std::size_t total, double share);

// Whether `total` bytes are few enough for level 10 alone.
bool near_optimal_alone(std::size_t total);

}  // namespace kestrune::png
