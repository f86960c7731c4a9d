// Row filters and the per-row choice between them. The loops are written without branches on
// the data so that the compiler turns them into vector code: filtering must cost far less than
// the deflate it prepares, or it eats the writer's gain.
#include "image/png_writer_filter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/png_predictors.h"

namespace kestrune::png {

namespace {

// |r| of a byte read as signed, as an unsigned byte (128 stays 128).
inline std::uint8_t magnitude(std::uint8_t r) {
    const auto negated = static_cast<std::uint8_t>(-r);
    return std::min(r, negated);
}

inline std::uint8_t predict(Filter filter, std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    switch (filter) {
        case Filter::none:
            return 0;
        case Filter::sub:
            return a;
        case Filter::up:
            return b;
        case Filter::average:
            return average(a, b);
        case Filter::paeth:
            return paeth(a, b, c);
    }
    return 0;
}

using Costs = std::array<std::uint32_t, 5>;

// Rows go through in blocks of this many bytes with a constant trip count, which the compiler
// vectorises at -O2 as well; the sums of a block fit 16 bits (at most 64 * 128).
constexpr std::size_t block = 64;

// One filter alone, for filter_row.
template <Filter F>
void apply_part(const std::uint8_t* x, const std::uint8_t* a, const std::uint8_t* b,
                const std::uint8_t* c, std::size_t n, std::uint8_t* out) {
    // Through a local block, which the compiler knows overlaps nothing.
    const auto run = [&](std::size_t at, std::size_t count) {
        std::uint8_t filtered[block];
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t j = at + k;
            filtered[k] = static_cast<std::uint8_t>(x[j] - predict(F, a[j], b[j], c[j]));
        }
        std::memcpy(out + at, filtered, count);
    };
    std::size_t i = 0;
    for (; i + block <= n; i += block) run(i, block);
    run(i, n - i);
}

template <Filter F>
void apply(const std::uint8_t* row, const std::uint8_t* prior, std::size_t n, std::size_t bpp,
           std::uint8_t* out) {
    const std::size_t head = std::min(n, bpp);
    static constexpr std::uint8_t zeros[8] = {};
    apply_part<F>(row, zeros, prior, zeros, head, out);
    apply_part<F>(row + head, row, prior + head, prior, n - head, out + head);
}

// Filters the bytes x, with their left (a), upper (b) and upper-left (c) neighbours, by sub,
// up, average and Paeth into `trial` (n bytes each, at `at`), and adds the heuristic's cost of
// every filter, none included, to `costs`. Done in one pass, so that the chosen row is copied
// rather than filtered again.
inline void filter_all(const std::uint8_t* x, const std::uint8_t* a, const std::uint8_t* b,
                       const std::uint8_t* c, std::size_t n, std::uint8_t* const* trial,
                       std::size_t at, Costs& costs) {
    // Through local blocks, which the compiler knows overlap nothing.
    const auto add_block = [&](std::size_t from, std::size_t count) {
        std::uint8_t filtered[4][block];
        std::uint16_t none = 0, sub = 0, up = 0, avg = 0, pae = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t j = from + k;
            filtered[0][k] = static_cast<std::uint8_t>(x[j] - a[j]);
            filtered[1][k] = static_cast<std::uint8_t>(x[j] - b[j]);
            filtered[2][k] = static_cast<std::uint8_t>(x[j] - average(a[j], b[j]));
            filtered[3][k] = static_cast<std::uint8_t>(x[j] - paeth(a[j], b[j], c[j]));
            none += magnitude(x[j]);
            sub += magnitude(filtered[0][k]);
            up += magnitude(filtered[1][k]);
            avg += magnitude(filtered[2][k]);
            pae += magnitude(filtered[3][k]);
        }
        for (int f = 0; f < 4; ++f) std::memcpy(trial[f] + at + from, filtered[f], count);
        costs[0] += none, costs[1] += sub, costs[2] += up, costs[3] += avg, costs[4] += pae;
    };
    std::size_t i = 0;
    for (; i + block <= n; i += block) add_block(i, block);
    add_block(i, n - i);
}

// The filter with the least cost; on a tie the simpler one, as libpng does.
Filter cheapest(const Costs& costs) {
    const auto best = std::min_element(costs.begin(), costs.end());
    return static_cast<Filter>(best - costs.begin());
}

// All five filters of every row, then the cheapest copied out. The first pixel of a row has no
// left neighbour: its a and c are zero.
inline void filter_rows(const Image& image, std::uint8_t* out) {
    const std::size_t n = image.stride();
    const auto bpp = static_cast<std::size_t>(image.channels());
    const std::size_t head = std::min(n, bpp);
    static constexpr std::uint8_t no_pixel[8] = {};
    const std::vector<std::uint8_t> zeros(n, 0);
    std::vector<std::uint8_t> trials(4 * n);
    std::uint8_t* const trial[4] = {trials.data(), trials.data() + n, trials.data() + 2 * n,
                                    trials.data() + 3 * n};
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* row = image.row(y);
        const std::uint8_t* prior = y > 0 ? image.row(y - 1) : zeros.data();
        Costs costs{};
        filter_all(row, no_pixel, prior, no_pixel, head, trial, 0, costs);
        filter_all(row + head, row, prior + head, prior, n - head, trial, head, costs);
        const Filter filter = cheapest(costs);
        *out++ = static_cast<std::uint8_t>(filter);
        std::memcpy(out, filter == Filter::none ? row : trial[static_cast<int>(filter) - 1], n);
        out += n;
    }
}

// The same code built for AVX2, which filters twice as fast as the SSE2 that every x86-64 has.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2"), flatten)) void filter_rows_avx2(const Image& image,
                                                               std::uint8_t* out) {
    filter_rows(image, out);
}

bool avx2() {
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported;
}
#endif

}  // namespace

void filter_row(Filter filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t n,
                int bpp, std::uint8_t* out) {
    const auto step = static_cast<std::size_t>(bpp);
    switch (filter) {
        case Filter::none:
            std::memcpy(out, row, n);
            return;
        case Filter::sub:
            return apply<Filter::sub>(row, prior, n, step, out);
        case Filter::up:
            return apply<Filter::up>(row, prior, n, step, out);
        case Filter::average:
            return apply<Filter::average>(row, prior, n, step, out);
        case Filter::paeth:
            return apply<Filter::paeth>(row, prior, n, step, out);
    }
}

void filter_image(const Image& image, std::uint8_t* out) {
    if (image.format() == PixelFormat::Palette) {
        const std::size_t n = image.stride();
        for (int y = 0; y < image.height(); ++y) {
            *out++ = static_cast<std::uint8_t>(Filter::none);
            std::memcpy(out, image.row(y), n);
            out += n;
        }
        return;
    }
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (avx2()) return filter_rows_avx2(image, out);
#endif
    filter_rows(image, out);
}

}  // namespace kestrune::png
