// Drawing boxes of a zoomed picture over the checkerboard.
#include "frame_classes/viewer_tiles.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrune {

namespace {

// The picture pixels [first, last) that canvas pixel v of a side covers: one pixel when zoomed
// in, all that fall into it when zoomed out.
struct Span {
    int first = 0;
    int last = 0;
};

// Works out one axis at a time, so the divisions run once per column and once per row instead of
// once per pixel. Only the upper end is held inside the picture, so `from` is expected to be 0 or
// more.
std::vector<Span> spans(int from, int count, double scale, int picture_side) {
    std::vector<Span> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int v = from + i;
        Span& s = out[static_cast<std::size_t>(i)];
        if (scale >= 1.0) {
            // The pixel's centre decides: at scale 2, canvas pixels 4 and 5 give 2.25 and 2.75, so
            // both show picture pixel 2. The limit keeps a canvas pixel past the picture's edge on
            // its last pixel.
            s.first = std::min(picture_side - 1, static_cast<int>((v + 0.5) / scale));
            s.last = s.first + 1;
        } else {
            s.first = std::min(picture_side - 1, static_cast<int>(v / scale));
            // The end is the same quotient as the next pixel's start, so neighbours meet without
            // gap or overlap: at scale 0.75, pixels 1 and 2 cover [1, 2) and [2, 4). At least one
            // pixel is kept, so the averaging never divides by zero.
            s.last = std::clamp(static_cast<int>((v + 1) / scale), s.first + 1, picture_side);
        }
    }
    return out;
}

// Straight-alpha colour over an opaque grey, rounded to the nearest value.
inline std::uint8_t over(std::uint32_t colour, std::uint32_t alpha, std::uint32_t grey) {
    // Adding 127 before the division rounds instead of truncating. Alpha 255 gives the colour
    // exactly and alpha 0 the grey.
    return static_cast<std::uint8_t>((colour * alpha + grey * (255 - alpha) + 127) / 255);
}

void render_zoomed_in(const Image& rgba, const std::vector<Span>& columns,
                      const std::vector<Span>& rows, int left, int top, std::uint8_t* out) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::uint8_t* src = rgba.row(rows[r].first);
        const int y = top + static_cast<int>(r);
        for (std::size_t c = 0; c < columns.size(); ++c, out += 3) {
            const std::uint8_t* p = src + 4 * static_cast<std::size_t>(columns[c].first);
            // The checkerboard goes by canvas position, not picture position, so its squares keep
            // their size at every zoom and line up between separately drawn boxes.
            const std::uint32_t grey = checker_at(left + static_cast<int>(c), y);
            out[0] = over(p[0], p[3], grey);
            out[1] = over(p[1], p[3], grey);
            out[2] = over(p[2], p[3], grey);
        }
    }
}

void render_zoomed_out(const Image& rgba, const std::vector<Span>& columns,
                       const std::vector<Span>& rows, int left, int top, std::uint8_t* out) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int y = top + static_cast<int>(r);
        for (std::size_t c = 0; c < columns.size(); ++c, out += 3) {
            const Span& cs = columns[c];
            // Sums of alpha-weighted colour: at most 255 * 255 per pixel, and a canvas pixel
            // covers at most a few thousand picture pixels, far below 64 bits' reach.
            std::uint64_t r_sum = 0, g_sum = 0, b_sum = 0, a_sum = 0;
            for (int sy = rows[r].first; sy < rows[r].last; ++sy) {
                const std::uint8_t* p = rgba.row(sy) + 4 * static_cast<std::size_t>(cs.first);
                for (int sx = cs.first; sx < cs.last; ++sx, p += 4) {
                    const std::uint32_t a = p[3];
                    // Weighting by alpha keeps the hidden colour of clear pixels out of the
                    // average.
                    r_sum += p[0] * a;
                    g_sum += p[1] * a;
                    b_sum += p[2] * a;
                    a_sum += a;
                }
            }
            const std::uint64_t n = static_cast<std::uint64_t>(cs.last - cs.first) *
                                    static_cast<std::uint64_t>(rows[r].last - rows[r].first);
            const std::uint64_t grey = checker_at(left + static_cast<int>(c), y);
            const std::uint64_t whole = 255 * n;
            // The alpha missing from full cover is filled with grey. With grey 100, an opaque 200
            // beside a clear pixel gives (51000 + 25500 + 255) / 510 = 150.
            const std::uint64_t rest = grey * (whole - a_sum);
            out[0] = static_cast<std::uint8_t>((r_sum + rest + whole / 2) / whole);
            out[1] = static_cast<std::uint8_t>((g_sum + rest + whole / 2) / whole);
            out[2] = static_cast<std::uint8_t>((b_sum + rest + whole / 2) / whole);
        }
    }
}

}  // namespace

// `out` takes width * height * 3 bytes, RGB rows without padding; an empty box or picture leaves
// it untouched.
void render_zoomed_box(const Image& rgba, double scale, int left, int top, int width, int height,
                       std::uint8_t* out) {
    if (width <= 0 || height <= 0 || rgba.empty()) return;
    const std::vector<Span> columns = spans(left, width, scale, rgba.width());
    const std::vector<Span> rows = spans(top, height, scale, rgba.height());
    if (scale >= 1.0) {
        render_zoomed_in(rgba, columns, rows, left, top, out);
    } else {
        render_zoomed_out(rgba, columns, rows, left, top, out);
    }
}

}  // namespace kestrune
