// Row unfiltering. Up has no dependency along the row and goes through in blocks of a constant
// size, which the compiler vectorises at -O2 as well. Sub, Average and Paeth depend on the pixel
// to the left, so they walk the row a pixel at a time with that pixel kept in registers (the
// pixel width is a template parameter, so the bytes of a pixel are unrolled and independent).
#include "platform/png_unfilter.h"

#include <cstring>
#include <vector>

#include "platform/png_predictors.h"

namespace kestrune::png {

namespace {

using Byte = std::uint8_t;

constexpr std::size_t block = 64;

void up(Byte* __restrict cur, const Byte* __restrict prev, std::size_t n) {
    std::size_t i = 0;
    for (; i + block <= n; i += block) {
        for (std::size_t k = i; k < i + block; ++k) cur[k] = static_cast<Byte>(cur[k] + prev[k]);
    }
    for (; i < n; ++i) cur[i] = static_cast<Byte>(cur[i] + prev[i]);
}

template <int bpp>
void sub(Byte* __restrict cur, std::size_t n) {
    Byte left[bpp] = {};
    for (std::size_t i = 0; i < n; i += bpp) {
        for (int k = 0; k < bpp; ++k)
            left[k] = cur[i + k] = static_cast<Byte>(cur[i + k] + left[k]);
    }
}

template <int bpp>
void average_row(Byte* __restrict cur, const Byte* __restrict prev, std::size_t n) {
    Byte left[bpp] = {};
    for (std::size_t i = 0; i < n; i += bpp) {
        for (int k = 0; k < bpp; ++k) {
            left[k] = cur[i + k] = static_cast<Byte>(cur[i + k] + average(left[k], prev[i + k]));
        }
    }
}

template <int bpp>
void paeth_row(Byte* __restrict cur, const Byte* __restrict prev, std::size_t n) {
    // The first pixel has no left or upper-left neighbour: Paeth picks the one above.
    Byte left[bpp], above_left[bpp];
    for (int k = 0; k < bpp; ++k) {
        above_left[k] = prev[k];
        left[k] = cur[k] = static_cast<Byte>(cur[k] + prev[k]);
    }
    for (std::size_t i = bpp; i < n; i += bpp) {
        for (int k = 0; k < bpp; ++k) {
            const Byte above = prev[i + k];
            left[k] = cur[i + k] =
                static_cast<Byte>(cur[i + k] + paeth(left[k], above, above_left[k]));
            above_left[k] = above;
        }
    }
}

template <int bpp>
void unfilter_row(Byte type, Byte* cur, const Byte* prev, std::size_t n) {
    switch (type) {
        case 1:
            return sub<bpp>(cur, n);
        case 2:
            return up(cur, prev, n);
        case 3:
            return average_row<bpp>(cur, prev, n);
        case 4:
            return paeth_row<bpp>(cur, prev, n);
        default:
            return;
    }
}

template <int bpp>
std::size_t unfilter_all(Byte* rows, std::size_t stride, std::size_t height) {
    // Each row is undone where it lies, with the row above still at its own place; only then does
    // the row above move down to its final place, which ends before the current row begins.
    const std::vector<Byte> zeros(stride);
    const Byte* prev = zeros.data();
    for (std::size_t y = 0; y < height; ++y) {
        Byte* line = rows + y * (stride + 1);
        if (line[0] > 4) return y;
        unfilter_row<bpp>(line[0], line + 1, prev, stride);
        if (y > 0) std::memmove(rows + (y - 1) * stride, prev, stride);
        prev = line + 1;
    }
    if (height > 0) std::memmove(rows + (height - 1) * stride, prev, stride);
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
