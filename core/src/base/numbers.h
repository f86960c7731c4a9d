// Rounding used for every pixel position and progress value.
#pragma once

#include <cmath>

namespace kestrune {

// Rounds half to even (2.5 -> 2, 3.5 -> 4), exactly as nearbyint does under the default rounding
// mode, which the program never changes. Below 2^51 in magnitude, adding and taking away
// 1.5 * 2^52 leaves the nearest whole number, ties to even, and copysign keeps the sign of a zero
// result; nearbyint itself is a library call unless the build targets SSE4.1, which costs the
// resampler more than its arithmetic.
inline double round_half_even(double v) {
    constexpr double shift = 6755399441055744.0;  // 1.5 * 2^52
    constexpr double exact = 2251799813685248.0;  // 2^51
    if (std::abs(v) < exact) return std::copysign((v + shift) - shift, v);
    return std::nearbyint(v);
}

}  // namespace kestrune
