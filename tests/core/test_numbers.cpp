// Rounding half to even: the same result as nearbyint under the default rounding mode, bit for
// bit (the sign of a zero included), on ties, near ties and far beyond the fast range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "base/numbers.h"

namespace {

using kestrune::round_half_even;

// Comparing with == would take 0.0 and -0.0 as equal; the bytes differ in the sign bit.
bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
    // The last value is 2^52 + 1, odd and already whole, so it must come back unchanged.
    const struct {
        double value, rounded;
    } cases[] = {{2.5, 2},     {3.5, 4},       {-2.5, -2},
                 {-3.5, -4},   {0.5, 0},       {1.5, 2},
                 {166.5, 166}, {2.4999, 2},    {2.5001, 3},
                 {-0.4, -0.0}, {1e300, 1e300}, {4503599627370497.0, 4503599627370497.0}};
    for (const auto& c : cases) {
        EXPECT_TRUE(same_bits(round_half_even(c.value), c.rounded)) << c.value;
    }
}

TEST(RoundHalfEven, AgreesWithNearbyintBitForBit) {
    // The fixed seed repeats the same values in each run.
    std::mt19937_64 rng(5);
    const double inf = std::numeric_limits<double>::infinity();
    for (int i = -200000; i <= 200000; ++i) {
        // For i = 5 this gives the tie 2.5 and its closest neighbours on both sides. The last
        // value is a large tie for small i; from i = 4096 the sum reaches 2^52 and the half is
        // lost.
        for (const double v : {i * 0.5, i * 0.25, std::nextafter(i * 0.5, inf),
                               std::nextafter(i * 0.5, -inf), std::ldexp(i, 40) + 0.5}) {
            ASSERT_TRUE(same_bits(round_half_even(v), std::nearbyint(v))) << v;
        }
    }
    for (int i = 0; i < 200000; ++i) {
        const double v = std::ldexp(static_cast<double>(rng() % 2000001) - 1000000.0,
                                    static_cast<int>(rng() % 80) - 40);
        ASSERT_TRUE(same_bits(round_half_even(v), std::nearbyint(v))) << v;
    }
    // 2251799813685247.5 is 2^51 - 0.5, a tie that goes up to the even 2^51.
    for (const double v : {0.0, -0.0, inf, -inf, 2251799813685247.5, -2251799813685247.5}) {
        EXPECT_TRUE(same_bits(round_half_even(v), std::nearbyint(v))) << v;
    }
    // Tested apart because a NaN's sign and payload bits are not compared.
    EXPECT_TRUE(std::isnan(round_half_even(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
