// Row filters and the per-row choice between them. The loops over a block of a row are written
// without branches on the data so that the compiler turns them into vector code: filtering must
// cost far less than the deflate it prepares, or it eats the writer's gain. A block whose bytes
// equal their three neighbours (transparent and even areas) is only checked: every filter but
// none leaves zeros there.
#include "image/png_writer_filter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "image/png_predictors.h"

namespace kestrune::png {

namespace {

// |r| of a byte read as signed, as an unsigned byte (128 stays 128).
inline std::uint8_t magnitude(std::uint8_t r) {
    const auto negated = static_cast<std::uint8_t>(-r);
    return std::min(r, negated);
}

// The Paeth predictor in byte arithmetic, which vectorises sixteen or thirty-two bytes at a time
// where the int arithmetic of `paeth` takes eight: |a + b - 2c| is the sum of |b - c| and
// |a - c| when a and b lie on the same side of c (saturating, since it is only ever compared
// with those two) and their difference otherwise.
inline std::uint8_t paeth_bytes(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    const auto pa = static_cast<std::uint8_t>(std::max(b, c) - std::min(b, c));
    const auto pb = static_cast<std::uint8_t>(std::max(a, c) - std::min(a, c));
    const auto sum = static_cast<std::uint8_t>(std::min(pa + pb, 255));
    const auto difference = static_cast<std::uint8_t>(std::max(pa, pb) - std::min(pa, pb));
    const std::uint8_t pc = (b >= c) == (a >= c) ? sum : difference;
    const std::uint8_t bc = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bc;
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
            return paeth_bytes(a, b, c);
    }
    return 0;
}

using Costs = std::array<std::uint32_t, 5>;

// Rows go through in blocks of this many bytes with a constant trip count, which the compiler
// vectorises at -O2 as well; the sums of a block fit 16 bits (at most 64 * 128).
constexpr std::size_t block = 64;

// One filter over the bytes x, with their neighbours a, b and c, into `out`. The blocks that
// `flats` marks (when given) are zeros.
template <Filter F>
void apply_part(const std::uint8_t* x, const std::uint8_t* a, const std::uint8_t* b,
                const std::uint8_t* c, std::size_t n, const std::uint8_t* flats,
                std::uint8_t* out) {
    // Through a local block, which the compiler knows overlaps nothing.
    const auto run = [&](std::size_t at, std::size_t count) {
        if (flats && flats[at / block]) {
            std::memset(out + at, 0, count);
            return;
        }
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

// Whether the bytes x equal their left (a), upper (b) and upper-left (c) neighbours, as in
// transparent and even areas: every filter but none leaves zeros there.
inline bool flat(const std::uint8_t* x, const std::uint8_t* a, const std::uint8_t* b,
                 const std::uint8_t* c, std::size_t count) {
    std::uint8_t differ = 0;
    for (std::size_t k = 0; k < count; ++k) differ |= (x[k] ^ a[k]) | (x[k] ^ b[k]) | (b[k] ^ c[k]);
    return differ == 0;
}

// The costs of whole blocks as the compiler vectorises them.
struct Portable {
    static constexpr bool blocks = false;
};

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The costs of a whole block through AVX2 by hand: the filters as paeth_bytes and friends work
// them out, thirty-two bytes at a time, and each sum of magnitudes by psadbw, where the
// compiler's code widens every byte to 16 bits first.
struct Avx2 {
    static constexpr bool blocks = true;

    __attribute__((target("avx2"))) static __m256i load(const std::uint8_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }

    __attribute__((target("avx2"))) static void store(std::uint8_t* p, __m256i v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }

    __attribute__((target("avx2"))) static __m256i magnitudes(__m256i r) {
        return _mm256_min_epu8(r, _mm256_sub_epi8(_mm256_setzero_si256(), r));
    }

    __attribute__((target("avx2"))) static __m256i sum(__m256i total, __m256i r) {
        return _mm256_add_epi64(total, _mm256_sad_epu8(magnitudes(r), _mm256_setzero_si256()));
    }

    __attribute__((target("avx2"))) static __m256i distance(__m256i u, __m256i v) {
        return _mm256_or_si256(_mm256_subs_epu8(u, v), _mm256_subs_epu8(v, u));
    }

    // Whether u <= v, byte by byte.
    __attribute__((target("avx2"))) static __m256i at_most(__m256i u, __m256i v) {
        return _mm256_cmpeq_epi8(_mm256_min_epu8(u, v), u);
    }

    __attribute__((target("avx2"))) static __m256i paeth(__m256i a, __m256i b, __m256i c) {
        const __m256i pa = distance(b, c), pb = distance(a, c);
        const __m256i b_above = at_most(c, b), a_above = at_most(c, a);
        const __m256i pc = _mm256_blendv_epi8(_mm256_adds_epu8(pa, pb), distance(pa, pb),
                                              _mm256_xor_si256(a_above, b_above));
        const __m256i bc = _mm256_blendv_epi8(c, b, at_most(pb, pc));
        return _mm256_blendv_epi8(bc, a, _mm256_and_si256(at_most(pa, pb), at_most(pa, pc)));
    }

    __attribute__((target("avx2"))) static std::uint32_t total(__m256i v) {
        const __m128i s = _mm_add_epi64(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        return static_cast<std::uint32_t>(_mm_cvtsi128_si64(s) + _mm_extract_epi64(s, 1));
    }

    // Whether a whole block is flat (as `flat`), with the cost of none added and Paeth's zeros
    // written to `out` when it is.
    __attribute__((target("avx2"))) static bool add_flat(const std::uint8_t* x,
                                                         const std::uint8_t* a,
                                                         const std::uint8_t* b,
                                                         const std::uint8_t* c, Costs& costs,
                                                         std::uint8_t* out) {
        __m256i differ = _mm256_setzero_si256(), none = differ;
        for (std::size_t h = 0; h < block; h += 32) {
            const __m256i vx = load(x + h), vb = load(b + h);
            differ = _mm256_or_si256(differ, _mm256_xor_si256(vx, load(a + h)));
            differ = _mm256_or_si256(differ, _mm256_xor_si256(vx, vb));
            differ = _mm256_or_si256(differ, _mm256_xor_si256(vb, load(c + h)));
            none = sum(none, vx);
        }
        if (!_mm256_testz_si256(differ, differ)) return false;
        costs[0] += total(none);
        for (std::size_t h = 0; h < block; h += 32) store(out + h, _mm256_setzero_si256());
        return true;
    }

    // The costs of a block that is not flat, with Paeth's bytes written to `out`.
    __attribute__((target("avx2"))) static void add_block(const std::uint8_t* x,
                                                          const std::uint8_t* a,
                                                          const std::uint8_t* b,
                                                          const std::uint8_t* c, Costs& costs,
                                                          std::uint8_t* out) {
        const __m256i one = _mm256_set1_epi8(1);
        __m256i none = _mm256_setzero_si256(), sub = none, up = none, avg = none, pae = none;
        for (std::size_t h = 0; h < block; h += 32) {
            const __m256i vx = load(x + h), va = load(a + h), vb = load(b + h), vc = load(c + h);
            // _mm256_avg_epu8 rounds up; the filter rounds down.
            const __m256i mean = _mm256_sub_epi8(_mm256_avg_epu8(va, vb),
                                                 _mm256_and_si256(_mm256_xor_si256(va, vb), one));
            none = sum(none, vx);
            sub = sum(sub, _mm256_sub_epi8(vx, va));
            up = sum(up, _mm256_sub_epi8(vx, vb));
            avg = sum(avg, _mm256_sub_epi8(vx, mean));
            const __m256i by_paeth = _mm256_sub_epi8(vx, paeth(va, vb, vc));
            pae = sum(pae, by_paeth);
            store(out + h, by_paeth);
        }
        costs[0] += total(none), costs[1] += total(sub), costs[2] += total(up);
        costs[3] += total(avg), costs[4] += total(pae);
    }
};
#endif

// Adds the heuristic's cost of every filter over the bytes x, with their neighbours a, b and c,
// to `costs`, and marks each block that is flat in `flats`. Paeth's bytes, the usual choice on
// every kind of painting, are written to `out` on the way, so that a row that picks it is done.
// The row below (`next`, when given) is asked into the cache a line per block: the image is read
// from memory only here, and the hardware's own prefetch leaves its first read waiting.
template <class Wide>
inline void add_costs(const std::uint8_t* x, const std::uint8_t* a, const std::uint8_t* b,
                      const std::uint8_t* c, std::size_t n, Costs& costs, std::uint8_t* flats,
                      std::uint8_t* out, const std::uint8_t* next = nullptr) {
    const auto add_block = [&](std::size_t from, std::size_t count) {
        if (next) __builtin_prefetch(next + from);
        if constexpr (Wide::blocks) {
            if (count == block) {
                const bool even =
                    Wide::add_flat(x + from, a + from, b + from, c + from, costs, out + from);
                flats[from / block] = even;
                if (!even)
                    Wide::add_block(x + from, a + from, b + from, c + from, costs, out + from);
                return;
            }
        }
        std::uint16_t none = 0, sub = 0, up = 0, avg = 0, pae = 0;
        const bool even = flat(x + from, a + from, b + from, c + from, count);
        flats[from / block] = even;
        if (even) {
            for (std::size_t k = 0; k < count; ++k) none += magnitude(x[from + k]);
            costs[0] += none;
            std::memset(out + from, 0, count);
            return;
        }
        std::uint8_t by_paeth[block];
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t j = from + k;
            by_paeth[k] = static_cast<std::uint8_t>(x[j] - paeth_bytes(a[j], b[j], c[j]));
            none += magnitude(x[j]);
            sub += magnitude(static_cast<std::uint8_t>(x[j] - a[j]));
            up += magnitude(static_cast<std::uint8_t>(x[j] - b[j]));
            avg += magnitude(static_cast<std::uint8_t>(x[j] - average(a[j], b[j])));
            pae += magnitude(by_paeth[k]);
        }
        std::memcpy(out + from, by_paeth, count);
        costs[0] += none, costs[1] += sub, costs[2] += up, costs[3] += avg, costs[4] += pae;
    };
    std::size_t i = 0;
    for (; i + block <= n; i += block) add_block(i, block);
    add_block(i, n - i);
}

void write_filtered(Filter filter, const std::uint8_t* x, const std::uint8_t* a,
                    const std::uint8_t* b, const std::uint8_t* c, std::size_t n,
                    const std::uint8_t* flats, std::uint8_t* out) {
    switch (filter) {
        case Filter::none:
            std::memcpy(out, x, n);
            return;
        case Filter::sub:
            return apply_part<Filter::sub>(x, a, b, c, n, flats, out);
        case Filter::up:
            return apply_part<Filter::up>(x, a, b, c, n, flats, out);
        case Filter::average:
            return apply_part<Filter::average>(x, a, b, c, n, flats, out);
        case Filter::paeth:
            return apply_part<Filter::paeth>(x, a, b, c, n, flats, out);
    }
}

// The filter with the least cost; on a tie the simpler one, as libpng does.
Filter cheapest(const Costs& costs) {
    const auto best = std::min_element(costs.begin(), costs.end());
    return static_cast<Filter>(best - costs.begin());
}

// The costs of all five filters of a row first, with Paeth's bytes written on the way; a row that
// picks another filter is written again. The first pixel of a row has no left neighbour: its a
// and c are zero.
template <class Wide>
inline void filter_rows(const Image& image, int first, int count, std::uint8_t* out) {
    const std::size_t n = image.stride();
    const auto bpp = static_cast<std::size_t>(image.channels());
    const std::size_t head = std::min(n, bpp);
    static constexpr std::uint8_t no_pixel[8] = {};
    const std::vector<std::uint8_t> zeros(n, 0);
    std::uint8_t head_flat = 0;
    std::vector<std::uint8_t> flats(n / block + 1);
    for (int y = first; y < first + count; ++y) {
        const std::uint8_t* row = image.row(y);
        const std::uint8_t* prior = y > 0 ? image.row(y - 1) : zeros.data();
        Costs costs{};
        std::uint8_t* filtered = out + 1;
        add_costs<Portable>(row, no_pixel, prior, no_pixel, head, costs, &head_flat, filtered);
        const std::uint8_t* next = y + 1 < image.height() ? image.row(y + 1) + head : nullptr;
        add_costs<Wide>(row + head, row, prior + head, prior, n - head, costs, flats.data(),
                        filtered + head, next);
        const Filter filter = cheapest(costs);
        *out = static_cast<std::uint8_t>(filter);
        if (filter != Filter::paeth) {
            write_filtered(filter, row, no_pixel, prior, no_pixel, head, &head_flat, filtered);
            write_filtered(filter, row + head, row, prior + head, prior, n - head, flats.data(),
                           filtered + head);
        }
        out += 1 + n;
    }
}

// The same code built for AVX2, which filters twice as fast as the SSE2 that every x86-64 has.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2"), flatten)) void filter_rows_avx2(const Image& image, int first,
                                                               int count, std::uint8_t* out) {
    filter_rows<Avx2>(image, first, count, out);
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
    const std::size_t head = std::min(n, static_cast<std::size_t>(bpp));
    static constexpr std::uint8_t no_pixel[8] = {};
    write_filtered(filter, row, no_pixel, prior, no_pixel, head, nullptr, out);
    write_filtered(filter, row + head, row, prior + head, prior, n - head, nullptr, out + head);
}

void filter_image(const Image& image, std::uint8_t* out) {
    filter_image_rows(image, 0, image.height(), out);
}

void filter_image_rows(const Image& image, int first, int count, std::uint8_t* out) {
    if (image.format() == PixelFormat::Palette) {
        const std::size_t n = image.stride();
        for (int y = first; y < first + count; ++y) {
            *out++ = static_cast<std::uint8_t>(Filter::none);
            std::memcpy(out, image.row(y), n);
            out += n;
        }
        return;
    }
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (avx2()) return filter_rows_avx2(image, first, count, out);
#endif
    filter_rows<Portable>(image, first, count, out);
}

}  // namespace kestrune::png
