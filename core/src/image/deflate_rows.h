// A deflate encoder made for filtered image rows, the PNG writer's "fast" mode. Transparent and
// even areas filter to long runs of one byte; they go out as matches at distance 1 found by
// comparing words, without the per-byte hashing a general encoder spends on them. Elsewhere it
// matches lazily over short hash chains.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kestrune::deflate {

// The most bytes `compress_rows` writes for `n` input bytes.
std::size_t rows_bound(std::size_t n);

// Writes the next input bytes at `to`, at most `room` of them (never less than the piece the
// encoder was given), and returns how many.
using RowSource = std::function<std::size_t(std::uint8_t* to, std::size_t room)>;

// Input is taken in slices of about this many bytes, so that it is compressed while it is still
// in the cache and never has to be held whole.
constexpr std::size_t default_slice = std::size_t{1} << 18;

// Compresses the `n` bytes that `fill` gives into a raw deflate stream at `out` (`capacity` at
// least rows_bound(n)) and returns its size. `fill` is asked for room of at least `piece` bytes
// (at most `slice`, which is taken as at least 64 KiB). Throws ValueError when `fill` ends early,
// or when `slice` is over 32 MiB or below `piece`.
std::size_t compress_rows(std::size_t n, std::size_t piece, const RowSource& fill,
                          std::uint8_t* out, std::size_t capacity,
                          std::size_t slice = default_slice);

// The same over in[0, n).
std::size_t compress_rows(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                          std::size_t capacity, std::size_t slice = default_slice);

}  // namespace kestrune::deflate
