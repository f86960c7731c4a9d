// The two PNG predictors that are more than a copy of a neighbour, shared by the writer's filters
// and the reader's unfiltering. a is the byte to the left, b the one above, c the one above-left.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace kestrune::png {

inline std::uint8_t average(std::uint8_t a, std::uint8_t b) {
    // floor((a + b) / 2) without leaving 8 bits.
    return static_cast<std::uint8_t>((a & b) + ((a ^ b) >> 1));
}

// The neighbour nearest to a + b - c; its distances to a, b and c are |b - c|, |a - c| and
// |a + b - 2c|, which need no test on the sign of anything.
inline std::uint8_t paeth(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const std::uint8_t bc = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bc;
}

}  // namespace kestrune::png
