// A deflate encoder made for filtered image rows, the PNG writer's "fast" mode. Transparent and
// even areas filter to long runs of one byte; they go out as matches at distance 1 found by
// comparing words, without the per-byte hashing a general encoder spends on them. Elsewhere it
// matches lazily over short hash chains.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrune::deflate {

// The most bytes `compress_rows` writes for `n` input bytes.
std::size_t rows_bound(std::size_t n);

// Compresses in[0, n) into a raw deflate stream at `out` (`capacity` at least rows_bound(n)) and
// returns its size. Throws ValueError for 4 GiB or more of input.
std::size_t compress_rows(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                          std::size_t capacity);

}  // namespace kestrune::deflate
