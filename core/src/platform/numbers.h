// Rounding used for every pixel position and progress value.
#pragma once

#include <cmath>

namespace kestrune {

// Rounds half to even (2.5 -> 2, 3.5 -> 4): nearbyint under the default rounding mode,
// which the program never changes.
inline double round_half_even(double v) {
    return std::nearbyint(v);
}

}  // namespace kestrune
