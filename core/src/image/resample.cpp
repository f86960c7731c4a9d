// Separable Lanczos-3 on premultiplied RGBA: weights are made once per output column and row,
// then a horizontal pass into a ring of float rows and a vertical pass out of it, both on four
// floats at a time.
#include "image/resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "base/errors.h"
#include "base/numbers.h"

namespace kestrune {

namespace {

constexpr double lobes = 3.0;

double sinc(double x) {
    if (x == 0.0) return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double lanczos(double x) {
    x = std::abs(x);
    return x < lobes ? sinc(x) * sinc(x / lobes) : 0.0;
}

// The source samples that make one output sample: weights[offset + k] belongs to first + k.
struct Taps {
    int first = 0;
    int count = 0;
    std::size_t offset = 0;
};

// Four floats: one premultiplied pixel. The loops below add the taps of every output sample in
// the same order as one float at a time would, so the results are the same to the last bit
// (no contraction into fused multiply-adds: the build sets -ffp-contract=off).
using Pixel = float __attribute__((vector_size(16)));

struct Kernel {
    std::vector<Taps> taps;
    std::vector<float> weights;
};

Kernel make_kernel(int src_size, int dst_size) {
    const double scale = static_cast<double>(src_size) / dst_size;
    // Shrinking stretches the filter over the source so it also low-passes.
    const double stretch = std::max(scale, 1.0);
    const double support = lobes * stretch;

    Kernel kernel;
    kernel.taps.reserve(static_cast<std::size_t>(dst_size));
    std::vector<double> row;
    for (int i = 0; i < dst_size; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int first = std::max(0, static_cast<int>(std::ceil(centre - support)));
        const int last = std::min(src_size - 1, static_cast<int>(std::floor(centre + support)));
        row.clear();
        double sum = 0.0;
        for (int j = first; j <= last; ++j) {
            row.push_back(lanczos((j - centre) / stretch));
            sum += row.back();
        }
        Taps taps{first, last - first + 1, kernel.weights.size()};
        if (sum == 0.0) {
            // Cannot happen for a centre inside the source; keep the nearest sample regardless.
            const int nearest = std::clamp(static_cast<int>(round_half_even(centre)), first, last);
            taps = Taps{nearest, 1, kernel.weights.size()};
            row.assign(1, 1.0);
            sum = 1.0;
        }
        // Edge pixels lose the taps beyond the border; normalising keeps flat areas flat.
        for (double w : row) kernel.weights.push_back(static_cast<float>(w / sum));
        kernel.taps.push_back(taps);
    }
    return kernel;
}

Pixel load(const float* p) {
    Pixel v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store(float* p, Pixel v) {
    std::memcpy(p, &v, sizeof v);
}

// What a pixel of each alpha is multiplied by: alpha / 255 for the colour, one for the alpha.
// Made once instead of a division per pixel.
const std::array<Pixel, 256>& alpha_scales() {
    static const std::array<Pixel, 256> scales = [] {
        std::array<Pixel, 256> s{};
        for (int a = 0; a < 256; ++a) {
            const float f = static_cast<float>(a) / 255.0f;
            s[a] = Pixel{f, f, f, 1.0f};
        }
        return s;
    }();
    return scales;
}

// The row is taken in blocks of four pixels; `seen[b]` counts the blocks before block b that hold
// a pixel that is not fully transparent, so that the horizontal pass can tell a stretch with
// nothing but such pixels at a glance.
constexpr int block_pixels = 4;

int blocks_of(int width) {
    return (width + block_pixels - 1) / block_pixels;
}

// Premultiplies one RGBA row into floats: colour scaled by alpha / 255, alpha kept (times one);
// a fully transparent pixel becomes four zeros. Pixel x goes to dst + step * x (step 4: a row of
// its own; 8: one of two rows interleaved pixel by pixel). Fills `seen` (blocks_of(width) + 1
// counts) and gives its last count.
int premultiply(const std::uint8_t* src, int width, float* dst, int* seen, int step = 4) {
    const std::array<Pixel, 256>& scale = alpha_scales();
    seen[0] = 0;
    int x = 0, b = 0;
#if defined(__SSE2__)
    // Whole blocks written out for SSE2 (every x86-64 has it): the compiler's own lowering of the
    // portable form below goes through memory.
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha_bytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + block_pixels <= width; x += block_pixels, ++b) {
        const std::uint8_t* p = src + 4 * x;
        float* out = dst + step * x;
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const bool clear =
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bytes, alpha_bytes), zero)) == 0xFFFF;
        seen[b + 1] = seen[b] + !clear;
        if (clear) {  // what the arithmetic would give, without it
            for (int k = 0; k < block_pixels; ++k) store(out + step * k, Pixel{});
            continue;
        }
        const __m128i low = _mm_unpacklo_epi8(bytes, zero);
        const __m128i high = _mm_unpackhi_epi8(bytes, zero);
        store(out, Pixel(_mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero))) * scale[p[3]]);
        store(out + step, Pixel(_mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero))) * scale[p[7]]);
        store(out + 2 * step,
              Pixel(_mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero))) * scale[p[11]]);
        store(out + 3 * step,
              Pixel(_mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero))) * scale[p[15]]);
    }
#endif
    for (; x < width; x += block_pixels, ++b) {
        const int n = std::min(block_pixels, width - x);
        bool clear = true;
        for (int k = 0; k < n; ++k) {
            const std::uint8_t* p = src + 4 * (x + k);
            const Pixel floats = {static_cast<float>(p[0]), static_cast<float>(p[1]),
                                  static_cast<float>(p[2]), static_cast<float>(p[3])};
            store(dst + step * (x + k), floats * scale[p[3]]);
            clear = clear && p[3] == 0;
        }
        seen[b + 1] = seen[b] + !clear;
    }
    return seen[b];
}

// Clamping before rounding gives the same byte as after it, and is cheaper there.
inline std::uint8_t to_byte(double v) {
    return static_cast<std::uint8_t>(round_half_even(std::clamp(v, 0.0, 255.0)));
}

// Back to straight alpha. Dividing by the unrounded alpha keeps a colour that all contributors
// share exact, whatever the coverage.
void unpremultiply(const float* src, int width, std::uint8_t* dst) {
    for (int x = 0; x < width; ++x, src += 4, dst += 4) {
        const double alpha = src[3];
        const std::uint8_t a = to_byte(alpha);
        if (a == 0) {
            dst[0] = dst[1] = dst[2] = dst[3] = 0;
            continue;
        }
        const double unscale = 255.0 / alpha;
        dst[0] = to_byte(src[0] * unscale);
        dst[1] = to_byte(src[1] * unscale);
        dst[2] = to_byte(src[2] * unscale);
        dst[3] = a;
    }
}

// Outputs of the horizontal pass summed side by side: each sums its taps one after another, a
// chain as long as the kernel, and enough chains run at once to keep the arithmetic units busy.
constexpr int side_by_side = 8;

// The horizontal kernel laid out for that: per group of outputs, their first taps and their
// weights (each repeated over the four channels) interleaved tap by tap. Outputs with fewer taps
// than the longest of their group get zero weights after their own; a zero weight times a
// sample adds a zero, which leaves a sum as it is, so every output keeps its exact value.
// Outputs past the last whole group are summed one at a time from the plain kernel.
struct Groups {
    struct Group {
        int first[side_by_side];
        int count = 0;
        std::size_t offset = 0;  // into weights: tap k of output j at offset + k * side_by_side + j
        int lowest = 0, highest = 0;  // the source pixels any of its taps reaches
    };
    std::vector<Group> groups;
    std::vector<Pixel> weights;
    int reach = 0;  // how far past the last source pixel the padded taps read
};

Groups group_kernel(const Kernel& kernel, int src_size) {
    Groups out;
    const int whole = static_cast<int>(kernel.taps.size()) / side_by_side;
    for (int g = 0; g < whole; ++g) {
        Groups::Group group;
        group.offset = out.weights.size();
        group.lowest = src_size;
        for (int j = 0; j < side_by_side; ++j) {
            const Taps& t = kernel.taps[g * side_by_side + j];
            group.first[j] = t.first;
            group.count = std::max(group.count, t.count);
            group.lowest = std::min(group.lowest, t.first);
            group.highest = std::max(group.highest, t.first + t.count - 1);
        }
        out.weights.resize(group.offset + std::size_t(group.count) * side_by_side, Pixel{});
        for (int j = 0; j < side_by_side; ++j) {
            const Taps& t = kernel.taps[g * side_by_side + j];
            for (int k = 0; k < t.count; ++k) {
                const float w = kernel.weights[t.offset + k];
                out.weights[group.offset + std::size_t(k) * side_by_side + j] = Pixel{w, w, w, w};
            }
            out.reach = std::max(out.reach, t.first + group.count - src_size);
        }
        out.groups.push_back(group);
    }
    return out;
}

// One row through the horizontal kernel; `line` holds the row's premultiplied pixels and zeros
// for `groups.reach` pixels after them.
void horizontal(const Kernel& kx, const Groups& groups, const float* line, const int* seen,
                int new_w, float* out) {
    constexpr int n = side_by_side;
    for (const Groups::Group& group : groups.groups) {
        // A fully transparent pixel adds only zeros: outputs whose taps all fall on such pixels
        // are zero without summing.
        if (seen[group.highest / block_pixels + 1] == seen[group.lowest / block_pixels]) {
            std::fill(out, out + 4 * n, 0.0f);
            out += 4 * n;
            continue;
        }
        const float* in[n];
        Pixel sum[n];
#pragma GCC unroll 8
        for (int j = 0; j < n; ++j) {
            in[j] = line + static_cast<std::size_t>(group.first[j]) * 4;
            sum[j] = Pixel{};
        }
        const Pixel* w = groups.weights.data() + group.offset;
        for (int k = 0; k < group.count; ++k, w += n) {
#pragma GCC unroll 8
            for (int j = 0; j < n; ++j) sum[j] += w[j] * load(in[j] + 4 * k);
        }
#pragma GCC unroll 8
        for (int j = 0; j < n; ++j) store(out + 4 * j, sum[j]);
        out += 4 * n;
    }
    for (int x = static_cast<int>(groups.groups.size()) * n; x < new_w; ++x, out += 4) {
        const Taps& t = kx.taps[x];
        const float* in = line + static_cast<std::size_t>(t.first) * 4;
        const float* w = kx.weights.data() + t.offset;
        Pixel sum = {};
        for (int k = 0; k < t.count; ++k) sum += w[k] * load(in + 4 * k);
        store(out, sum);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define KESTRUNE_AVX_PAIRS 1

// Whether the processor has AVX (and the system keeps its registers): then two source rows go
// through the horizontal pass together, one in each half of a 256-bit register, with the same
// weights. Each half does exactly the single-row arithmetic, so the results are the same bits.
bool avx_pairs() {
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return supported;
}

// Two rows through the horizontal kernel at once; `pair` holds their premultiplied pixels
// interleaved (pixel x of the first row at 8x, of the second at 8x + 4) and zeros for
// `groups.reach` pixels after them. A group is skipped only where both rows are clear.
__attribute__((target("avx"))) void horizontal_pair(const Kernel& kx, const Groups& groups,
                                                    const float* pair, const int* seen_a,
                                                    const int* seen_b, int new_w, float* out_a,
                                                    float* out_b) {
    constexpr int n = side_by_side;
    int x = 0;
    for (const Groups::Group& group : groups.groups) {
        const int low = group.lowest / block_pixels, high = group.highest / block_pixels + 1;
        if (seen_a[high] == seen_a[low] && seen_b[high] == seen_b[low]) {
            std::fill(out_a + 4 * x, out_a + 4 * (x + n), 0.0f);
            std::fill(out_b + 4 * x, out_b + 4 * (x + n), 0.0f);
            x += n;
            continue;
        }
        const float* in[n];
        __m256 sum[n];
#pragma GCC unroll 8
        for (int j = 0; j < n; ++j) {
            in[j] = pair + static_cast<std::size_t>(group.first[j]) * 8;
            sum[j] = _mm256_setzero_ps();
        }
        const Pixel* w = groups.weights.data() + group.offset;
        for (int k = 0; k < group.count; ++k, w += n) {
#pragma GCC unroll 8
            for (int j = 0; j < n; ++j) {
                const __m256 weight = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(w + j));
                sum[j] =
                    _mm256_add_ps(sum[j], _mm256_mul_ps(weight, _mm256_loadu_ps(in[j] + 8 * k)));
            }
        }
#pragma GCC unroll 8
        for (int j = 0; j < n; ++j) {
            _mm_storeu_ps(out_a + 4 * (x + j), _mm256_castps256_ps128(sum[j]));
            _mm_storeu_ps(out_b + 4 * (x + j), _mm256_extractf128_ps(sum[j], 1));
        }
        x += n;
    }
    for (; x < new_w; ++x) {
        const Taps& t = kx.taps[x];
        const float* in = pair + static_cast<std::size_t>(t.first) * 8;
        const float* w = kx.weights.data() + t.offset;
        Pixel a = {}, b = {};
        for (int k = 0; k < t.count; ++k) {
            a += w[k] * load(in + 8 * k);
            b += w[k] * load(in + 8 * k + 4);
        }
        store(out_a + 4 * x, a);
        store(out_b + 4 * x, b);
    }
}
#endif

// One output row from the rows of the horizontal pass that its taps name, with their weights
// (rows of nothing but zeros left out): thirty-two floats at a time stay in registers while the
// taps are added, in order, onto them.
void vertical(const std::vector<const float*>& rows, const std::vector<float>& weights,
              std::size_t stride, float* sum) {
    constexpr int lanes = 8;
    const std::size_t count = rows.size();
    std::size_t i = 0;
    for (; i + 4 * lanes <= stride; i += 4 * lanes) {
        Pixel s[lanes] = {};
        for (std::size_t k = 0; k < count; ++k) {
            const float* in = rows[k] + i;
            const float weight = weights[k];
#pragma GCC unroll 8
            for (int j = 0; j < lanes; ++j) s[j] += weight * load(in + 4 * j);
        }
#pragma GCC unroll 8
        for (int j = 0; j < lanes; ++j) store(sum + i + 4 * j, s[j]);
    }
    for (; i < stride; i += 4) {
        Pixel s = {};
        for (std::size_t k = 0; k < count; ++k) s += weights[k] * load(rows[k] + i);
        store(sum + i, s);
    }
}

}  // namespace

Image resize_lanczos(const Image& image, int new_w, int new_h) {
    check_canvas_size(new_w, new_h);
    if (new_w == 0 || new_h == 0) return Image(0, 0, PixelFormat::RGBA);
    if (image.empty()) {
        throw ValueError("cannot resize an empty image to " + std::to_string(new_w) + "x" +
                         std::to_string(new_h));
    }
    Image converted;
    const Image* src = &image;
    if (image.format() != PixelFormat::RGBA) {
        converted = image.to_rgba();
        src = &converted;
    }
    if (new_w == src->width() && new_h == src->height()) return *src;

    const int src_w = src->width();
    const int src_h = src->height();
    const Kernel kx = make_kernel(src_w, new_w);
    const Kernel ky = make_kernel(src_h, new_h);
    const Groups groups = group_kernel(kx, src_w);
    const std::size_t out_stride = static_cast<std::size_t>(new_w) * 4;

    // Both passes go down the picture together. A source row goes through the horizontal pass
    // when the first output row needs it and stays in a ring of rows as long as a later output
    // row may need it; a row that no output row needs is never made. A fully transparent pixel
    // adds only zeros, so an output whose taps all fall on such pixels is zero without summing,
    // and a source row with no other pixel is left out of the vertical sums altogether.
    int ring_rows = 1;
    for (const Taps& t : ky.taps) ring_rows = std::max(ring_rows, t.count);
    std::vector<float> ring(out_stride * static_cast<std::size_t>(ring_rows));
    std::vector<char> blank(static_cast<std::size_t>(ring_rows));
    std::vector<float> line(static_cast<std::size_t>(src_w + std::max(0, groups.reach)) * 4);
    std::vector<int> seen(static_cast<std::size_t>(blocks_of(src_w)) + 1);
#if KESTRUNE_AVX_PAIRS
    std::vector<int> seen_next(seen.size());
    std::vector<float> pair(static_cast<std::size_t>(src_w + std::max(0, groups.reach)) * 8);
#endif
    std::vector<const float*> rows;
    std::vector<float> row_weights;
    Image result(new_w, new_h, PixelFormat::RGBA);
    std::vector<float> sum(out_stride);
    int made = 0;  // source rows below this one have been through the horizontal pass
    for (int y = 0; y < new_h; ++y) {
        const Taps& t = ky.taps[y];
        for (made = std::max(made, t.first); made < t.first + t.count; ++made) {
            const std::size_t slot = static_cast<std::size_t>(made % ring_rows);
#if KESTRUNE_AVX_PAIRS
            if (avx_pairs() && made + 1 < t.first + t.count) {
                const std::size_t next = static_cast<std::size_t>((made + 1) % ring_rows);
                blank[slot] = premultiply(src->row(made), src_w, pair.data(), seen.data(), 8) == 0;
                blank[next] = premultiply(src->row(made + 1), src_w, pair.data() + 4,
                                          seen_next.data(), 8) == 0;
                if (!blank[slot] || !blank[next]) {
                    horizontal_pair(kx, groups, pair.data(), seen.data(), seen_next.data(), new_w,
                                    ring.data() + out_stride * slot,
                                    ring.data() + out_stride * next);
                }
                ++made;
                continue;
            }
#endif
            blank[slot] = premultiply(src->row(made), src_w, line.data(), seen.data()) == 0;
            if (!blank[slot]) {
                horizontal(kx, groups, line.data(), seen.data(), new_w,
                           ring.data() + out_stride * slot);
            }
        }
        rows.clear();
        row_weights.clear();
        for (int k = 0; k < t.count; ++k) {
            const std::size_t slot = static_cast<std::size_t>((t.first + k) % ring_rows);
            if (blank[slot]) continue;
            rows.push_back(ring.data() + out_stride * slot);
            row_weights.push_back(ky.weights[t.offset + k]);
        }
        vertical(rows, row_weights, out_stride, sum.data());
        unpremultiply(sum.data(), new_w, result.row(y));
    }
    return result;
}

}  // namespace kestrune
