// Drawing boxes of a zoomed picture over the checkerboard.
#include "frame_classes/picture/viewer_tiles.h"

#include <algorithm>
#include <cmath>

#include "base/errors.h"

namespace kestrune {

namespace {

// Zooms this close to a power of two count as that power.
constexpr double zoom_tolerance = 1e-9;

// The picture pixels [first, last) that canvas pixel v of a side covers: one pixel when zoomed
// in, all that fall into it when zoomed out.
struct Span {
    int first = 0;
    int last = 0;
};

std::vector<Span> spans(int from, int count, double scale, int picture_side) {
    std::vector<Span> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int v = from + i;
        Span& s = out[static_cast<std::size_t>(i)];
        if (scale >= 1.0) {
            s.first = std::min(picture_side - 1, static_cast<int>((v + 0.5) / scale));
            s.last = s.first + 1;
        } else {
            s.first = std::min(picture_side - 1, static_cast<int>(v / scale));
            s.last = std::clamp(static_cast<int>((v + 1) / scale), s.first + 1, picture_side);
        }
    }
    return out;
}

// A pixel's colour weighted by its alpha, in units of 1/255: straight colours are multiplied
// by their alpha, premultiplied ones are that product already (divided by 255).
template <bool Premultiplied>
inline std::uint32_t weighted(std::uint32_t colour, std::uint32_t alpha) {
    return Premultiplied ? colour * 255 : colour * alpha;
}

template <bool Premultiplied>
void render_zoomed_in(const Image& picture, const std::vector<Span>& columns,
                      const std::vector<Span>& rows, int left, int top, std::uint8_t* out) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::uint8_t* src = picture.row(rows[r].first);
        const int y = top + static_cast<int>(r);
        for (std::size_t c = 0; c < columns.size(); ++c, out += 3) {
            const std::uint8_t* p = src + 4 * static_cast<std::size_t>(columns[c].first);
            const std::uint32_t rest = checker_at(left + static_cast<int>(c), y) * (255u - p[3]);
            out[0] =
                static_cast<std::uint8_t>((weighted<Premultiplied>(p[0], p[3]) + rest + 127) / 255);
            out[1] =
                static_cast<std::uint8_t>((weighted<Premultiplied>(p[1], p[3]) + rest + 127) / 255);
            out[2] =
                static_cast<std::uint8_t>((weighted<Premultiplied>(p[2], p[3]) + rest + 127) / 255);
        }
    }
}

template <bool Premultiplied>
void render_zoomed_out(const Image& picture, const std::vector<Span>& columns,
                       const std::vector<Span>& rows, int left, int top, std::uint8_t* out) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int y = top + static_cast<int>(r);
        for (std::size_t c = 0; c < columns.size(); ++c, out += 3) {
            const Span& cs = columns[c];
            // At most 255 * 255 per pixel over a handful of pixels: 32 bits are plenty.
            std::uint32_t r_sum = 0, g_sum = 0, b_sum = 0, a_sum = 0;
            for (int sy = rows[r].first; sy < rows[r].last; ++sy) {
                const std::uint8_t* p = picture.row(sy) + 4 * static_cast<std::size_t>(cs.first);
                for (int sx = cs.first; sx < cs.last; ++sx, p += 4) {
                    r_sum += weighted<Premultiplied>(p[0], p[3]);
                    g_sum += weighted<Premultiplied>(p[1], p[3]);
                    b_sum += weighted<Premultiplied>(p[2], p[3]);
                    a_sum += p[3];
                }
            }
            const auto n =
                static_cast<std::uint32_t>((cs.last - cs.first) * (rows[r].last - rows[r].first));
            const std::uint32_t whole = 255 * n;
            const std::uint32_t rest = checker_at(left + static_cast<int>(c), y) * (whole - a_sum);
            out[0] = static_cast<std::uint8_t>((r_sum + rest + whole / 2) / whole);
            out[1] = static_cast<std::uint8_t>((g_sum + rest + whole / 2) / whole);
            out[2] = static_cast<std::uint8_t>((b_sum + rest + whole / 2) / whole);
        }
    }
}

// Half the size, each pixel the alpha-weighted average of two by two: premultiplied. At an odd
// edge the last row or column stands in for its missing neighbour, which leaves its average as
// it is.
template <bool Premultiplied>
Image halve(const Image& src) {
    Image out((src.width() + 1) / 2, (src.height() + 1) / 2, PixelFormat::RGBA);
    for (int y = 0; y < out.height(); ++y) {
        const std::uint8_t* top = src.row(2 * y);
        const std::uint8_t* bottom = 2 * y + 1 < src.height() ? src.row(2 * y + 1) : top;
        std::uint8_t* o = out.row(y);
        for (int x = 0; x < out.width(); ++x, o += 4) {
            const std::size_t left = 8 * static_cast<std::size_t>(x);
            const std::size_t right = 2 * x + 1 < src.width() ? left + 4 : left;
            const std::uint8_t* p[4] = {top + left, top + right, bottom + left, bottom + right};
            const std::uint32_t a = p[0][3] + p[1][3] + p[2][3] + p[3][3];
            for (int i = 0; i < 3; ++i) {
                const std::uint32_t sum = weighted<Premultiplied>(p[0][i], p[0][3]) +
                                          weighted<Premultiplied>(p[1][i], p[1][3]) +
                                          weighted<Premultiplied>(p[2][i], p[2][3]) +
                                          weighted<Premultiplied>(p[3][i], p[3][3]);
                o[i] = static_cast<std::uint8_t>((sum + 510) / 1020);
            }
            o[3] = static_cast<std::uint8_t>((a + 2) / 4);
        }
    }
    return out;
}

template <bool Premultiplied>
void render_box(const Image& picture, double scale, int left, int top, int width, int height,
                std::uint8_t* out) {
    const std::vector<Span> columns = spans(left, width, scale, picture.width());
    const std::vector<Span> rows = spans(top, height, scale, picture.height());
    if (scale >= 1.0) {
        render_zoomed_in<Premultiplied>(picture, columns, rows, left, top, out);
    } else {
        render_zoomed_out<Premultiplied>(picture, columns, rows, left, top, out);
    }
}

}  // namespace

ZoomedPicture::ZoomedPicture(std::shared_ptr<const Image> rgba) : base_(std::move(rgba)) {
    if (!base_ || base_->empty() || base_->format() != PixelFormat::RGBA)
        throw ValueError("the viewer draws a non-empty RGBA picture");
}

const Image& ZoomedPicture::halved(int times) {
    if (times <= 0) return *base_;
    while (halves_.size() < static_cast<std::size_t>(times)) {
        halves_.push_back(halves_.empty() ? halve<false>(*base_) : halve<true>(halves_.back()));
    }
    return halves_[static_cast<std::size_t>(times) - 1];
}

void ZoomedPicture::render(double scale, int left, int top, int width, int height,
                           std::uint8_t* out) {
    if (width <= 0 || height <= 0) return;
    // Below 100 %: the halving whose own zoom lies in (1/2, 1], so that each canvas pixel
    // averages at most a few of its pixels.
    int times = 0;
    double remaining = scale;
    while (remaining * 2 <= 1.0 + zoom_tolerance) {
        remaining *= 2;
        ++times;
    }
    if (std::abs(remaining - 1.0) <= zoom_tolerance) remaining = 1.0;
    if (times == 0) {
        render_box<false>(*base_, remaining, left, top, width, height, out);
    } else {
        render_box<true>(halved(times), remaining, left, top, width, height, out);
    }
}

}  // namespace kestrune
