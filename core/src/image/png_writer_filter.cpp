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

// The heuristic's cost of every filter on the bytes x, with their left (a), upper (b) and
// upper-left (c) neighbours, added to `costs`.
void add_costs(const std::uint8_t* x, const std::uint8_t* a, const std::uint8_t* b,
               const std::uint8_t* c, std::size_t n, Costs& costs) {
    const auto add_block = [&](std::size_t at, std::size_t count) {
        std::uint16_t none = 0, sub = 0, up = 0, avg = 0, pae = 0;
        for (std::size_t k = at; k < at + count; ++k) {
            none += magnitude(x[k]);
            sub += magnitude(static_cast<std::uint8_t>(x[k] - a[k]));
            up += magnitude(static_cast<std::uint8_t>(x[k] - b[k]));
            avg += magnitude(static_cast<std::uint8_t>(x[k] - average(a[k], b[k])));
            pae += magnitude(static_cast<std::uint8_t>(x[k] - paeth(a[k], b[k], c[k])));
        }
        costs[0] += none, costs[1] += sub, costs[2] += up, costs[3] += avg, costs[4] += pae;
    };
    std::size_t i = 0;
    for (; i + block <= n; i += block) add_block(i, block);
    add_block(i, n - i);
}

// The first pixel of a row has no left neighbour: its a and c are zero.
Costs row_costs(const std::uint8_t* row, const std::uint8_t* prior, std::size_t n,
                std::size_t bpp) {
    const std::size_t head = std::min(n, bpp);
    static constexpr std::uint8_t zeros[8] = {};
    Costs costs{};
    add_costs(row, zeros, prior, zeros, head, costs);
    add_costs(row + head, row, prior + head, prior, n - head, costs);
    return costs;
}

// The filter with the least cost; on a tie the simpler one, as libpng does.
Filter cheapest(const Costs& costs) {
    const auto best = std::min_element(costs.begin(), costs.end());
    return static_cast<Filter>(best - costs.begin());
}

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
    const std::size_t n = image.stride();
    const int bpp = image.channels();
    const bool palette = image.format() == PixelFormat::Palette;
    const std::vector<std::uint8_t> zeros(n, 0);
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* row = image.row(y);
        const std::uint8_t* prior = y > 0 ? image.row(y - 1) : zeros.data();
        const Filter filter =
            palette ? Filter::none
                    : cheapest(row_costs(row, prior, n, static_cast<std::size_t>(bpp)));
        *out++ = static_cast<std::uint8_t>(filter);
        filter_row(filter, row, prior, n, bpp, out);
        out += n;
    }
}

}  // namespace kestrune::png
