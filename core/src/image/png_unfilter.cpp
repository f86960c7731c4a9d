// Row unfiltering. Each row is undone straight into its final place, which begins a few bytes
// before its filtered bytes (one byte earlier for every row above, whose type bytes are gone):
// every loop reads a pixel, or a block, before it writes the same stretch, and a write never
// reaches bytes that are still to be read. The row above is already in its final place, apart
// from both.
//
// Up has no dependency along the row and goes through in blocks of a constant size, which the
// compiler vectorises at -O2 as well. Sub, Average and Paeth depend on the pixel to the left, so
// they walk the row a pixel at a time; for three and four bytes a pixel all its samples are done
// at once in one SSE2 register (every x86-64 has SSE2), one pixel's result feeding the next
// without leaving the register.
#include "image/png_unfilter.h"

#include <cstring>
#include <vector>

#include "image/png_predictors.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrune::png {

namespace {

using Byte = std::uint8_t;

constexpr std::size_t block = 64;

void up(Byte* dst, const Byte* src, const Byte* prev, std::size_t n) {
    std::size_t i = 0;
    for (; i + block <= n; i += block) {
        Byte out[block];
        for (std::size_t k = 0; k < block; ++k)
            out[k] = static_cast<Byte>(src[i + k] + prev[i + k]);
        std::memcpy(dst + i, out, block);
    }
    for (; i < n; ++i) dst[i] = static_cast<Byte>(src[i] + prev[i]);
}

// One, two (or, without SSE2, any number of) bytes a pixel.
template <int bpp>
void sub(Byte* dst, const Byte* src, std::size_t n) {
    Byte left[bpp] = {};
    for (std::size_t i = 0; i < n; i += bpp) {
#pragma GCC unroll 4
        for (int k = 0; k < bpp; ++k) {
            left[k] = static_cast<Byte>(src[i + k] + left[k]);
            dst[i + k] = left[k];
        }
    }
}

template <int bpp>
void average_row(Byte* dst, const Byte* src, const Byte* prev, std::size_t n) {
    Byte left[bpp] = {};
    for (std::size_t i = 0; i < n; i += bpp) {
#pragma GCC unroll 4
        for (int k = 0; k < bpp; ++k) {
            left[k] = static_cast<Byte>(src[i + k] + average(left[k], prev[i + k]));
            dst[i + k] = left[k];
        }
    }
}

template <int bpp>
void paeth_row(Byte* dst, const Byte* src, const Byte* prev, std::size_t n) {
    // The first pixel has no left or upper-left neighbour; zeros make Paeth pick the one above.
    Byte left[bpp] = {}, above_left[bpp] = {};
    for (std::size_t i = 0; i < n; i += bpp) {
#pragma GCC unroll 4
        for (int k = 0; k < bpp; ++k) {
            const Byte above = prev[i + k];
            left[k] = static_cast<Byte>(src[i + k] + paeth(left[k], above, above_left[k]));
            dst[i + k] = left[k];
            above_left[k] = above;
        }
    }
}

#if defined(__SSE2__)

// A pixel of `bpp` bytes as 16-bit lanes, and back.
template <int bpp>
__m128i load_pixel(const Byte* p) {
    std::int32_t word = 0;
    std::memcpy(&word, p, bpp);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), _mm_setzero_si128());
}

template <int bpp>
void store_pixel(Byte* p, __m128i lanes) {
    const std::int32_t word = _mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes));
    std::memcpy(p, &word, bpp);
}

__m128i low_bytes(__m128i lanes) {
    return _mm_and_si128(lanes, _mm_set1_epi16(0xFF));
}

template <int bpp>
void sub_sse2(Byte* dst, const Byte* src, std::size_t n) {
    __m128i left = _mm_setzero_si128();
    for (std::size_t i = 0; i < n; i += bpp) {
        left = low_bytes(_mm_add_epi16(load_pixel<bpp>(src + i), left));
        store_pixel<bpp>(dst + i, left);
    }
}

template <int bpp>
void average_sse2(Byte* dst, const Byte* src, const Byte* prev, std::size_t n) {
    __m128i left = _mm_setzero_si128();
    for (std::size_t i = 0; i < n; i += bpp) {
        const __m128i mean = _mm_srli_epi16(_mm_add_epi16(left, load_pixel<bpp>(prev + i)), 1);
        left = low_bytes(_mm_add_epi16(load_pixel<bpp>(src + i), mean));
        store_pixel<bpp>(dst + i, left);
    }
}

__m128i magnitude(__m128i v) {
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

__m128i select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

template <int bpp>
void paeth_sse2(Byte* dst, const Byte* src, const Byte* prev, std::size_t n) {
    __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
    for (std::size_t i = 0; i < n; i += bpp) {
        const __m128i b = load_pixel<bpp>(prev + i);
        // The distances of a + b - c to a, b and c: |b - c|, |a - c| and |a + b - 2c|.
        const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
        const __m128i pa = magnitude(bc), pb = magnitude(ac);
        const __m128i pc = magnitude(_mm_add_epi16(bc, ac));
        const __m128i least = _mm_min_epi16(pa, _mm_min_epi16(pb, pc));
        const __m128i predicted =
            select(_mm_cmpeq_epi16(pa, least), a, select(_mm_cmpeq_epi16(pb, least), b, c));
        a = low_bytes(_mm_add_epi16(load_pixel<bpp>(src + i), predicted));
        store_pixel<bpp>(dst + i, a);
        c = b;
    }
}

#endif

template <int bpp>
void unfilter_row(Byte type, Byte* dst, const Byte* src, const Byte* prev, std::size_t n) {
    switch (type) {
        case 0:
            std::memmove(dst, src, n);
            return;
        case 1:
#if defined(__SSE2__)
            if constexpr (bpp == 4) return sub_sse2<bpp>(dst, src, n);
#endif
            return sub<bpp>(dst, src, n);
        case 2:
            return up(dst, src, prev, n);
        case 3:
#if defined(__SSE2__)
            if constexpr (bpp == 4) return average_sse2<bpp>(dst, src, prev, n);
#endif
            return average_row<bpp>(dst, src, prev, n);
        default:
#if defined(__SSE2__)
            if constexpr (bpp == 4) return paeth_sse2<bpp>(dst, src, prev, n);
#endif
            return paeth_row<bpp>(dst, src, prev, n);
    }
}

template <int bpp>
std::size_t unfilter_all(Byte* rows, std::size_t stride, std::size_t height) {
    const std::vector<Byte> zeros(stride);
    const Byte* prev = zeros.data();
    for (std::size_t y = 0; y < height; ++y) {
        const Byte* line = rows + y * (stride + 1);
        if (line[0] > 4) return y;
        Byte* dst = rows + y * stride;
        unfilter_row<bpp>(line[0], dst, line + 1, prev, stride);
        prev = dst;
    }
    return height;
}

}  // namespace

std::size_t unfilter_rows(std::uint8_t* rows, std::size_t stride, std::size_t height,
                          int bytes_per_pixel) {
    switch (bytes_per_pixel) {
        case 1:
            return unfilter_all<1>(rows, stride, height);
        case 2:
            return unfilter_all<2>(rows, stride, height);
        case 3:
            return unfilter_all<3>(rows, stride, height);
        default:
            return unfilter_all<4>(rows, stride, height);
    }
}

}  // namespace kestrune::png
