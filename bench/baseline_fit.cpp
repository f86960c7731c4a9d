// The fit as it was before its passes were vectorised (the first separable Lanczos-3 of the
// program, kept unchanged), for the preview benchmark's baseline: the same results, the old speed.
#include "baseline_fit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/numbers.h"

namespace kestrune::bench {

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

// Premultiplies one RGBA row into floats: colour scaled by alpha / 255, alpha kept.
void premultiply(const std::uint8_t* src, int width, float* dst) {
    for (int x = 0; x < width; ++x, src += 4, dst += 4) {
        const float a = src[3] / 255.0f;
        dst[0] = src[0] * a;
        dst[1] = src[1] * a;
        dst[2] = src[2] * a;
        dst[3] = src[3];
    }
}

std::uint8_t to_byte(double v) {
    return static_cast<std::uint8_t>(std::clamp(round_half_even(v), 0.0, 255.0));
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

}  // namespace

Image baseline_resize(const Image& image, int new_w, int new_h) {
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
    const std::size_t out_stride = static_cast<std::size_t>(new_w) * 4;

    // Horizontal pass: every source row becomes a row of new_w premultiplied pixels.
    std::vector<float> between(out_stride * static_cast<std::size_t>(src_h));
    std::vector<float> line(static_cast<std::size_t>(src_w) * 4);
    for (int y = 0; y < src_h; ++y) {
        premultiply(src->row(y), src_w, line.data());
        float* out = between.data() + out_stride * y;
        for (int x = 0; x < new_w; ++x, out += 4) {
            const Taps& t = kx.taps[x];
            const float* w = kx.weights.data() + t.offset;
            const float* in = line.data() + static_cast<std::size_t>(t.first) * 4;
            float r = 0, g = 0, b = 0, a = 0;
            for (int k = 0; k < t.count; ++k, in += 4) {
                r += w[k] * in[0];
                g += w[k] * in[1];
                b += w[k] * in[2];
                a += w[k] * in[3];
            }
            out[0] = r;
            out[1] = g;
            out[2] = b;
            out[3] = a;
        }
    }

    // Vertical pass: whole rows are weighted and summed, which the compiler vectorises.
    Image result(new_w, new_h, PixelFormat::RGBA);
    std::vector<float> sum(out_stride);
    for (int y = 0; y < new_h; ++y) {
        const Taps& t = ky.taps[y];
        const float* w = ky.weights.data() + t.offset;
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (int k = 0; k < t.count; ++k) {
            const float* in = between.data() + out_stride * (t.first + k);
            for (std::size_t i = 0; i < out_stride; ++i) sum[i] += w[k] * in[i];
        }
        unpremultiply(sum.data(), new_w, result.row(y));
    }
    return result;
}

Fitted baseline_fit(const Image& pic, int width, int height) {
    const int w = pic.width();
    const int h = pic.height();
    if (width <= 0 || height <= 0) return Fitted{Image(), w, h};
    Fitted out{Image::filled(width, height, Rgba{255, 255, 255, 0}), w, h};
    if (pic.empty()) return out;
    const double scale = std::min(static_cast<double>(width) / w, static_cast<double>(height) / h);
    const int new_w = std::max(1, static_cast<int>(round_half_even(w * scale)));
    const int new_h = std::max(1, static_cast<int>(round_half_even(h * scale)));
    const int x = static_cast<int>(round_half_even(width / 2.0 - new_w / 2.0));
    const int y = static_cast<int>(round_half_even(height / 2.0 - new_h / 2.0));
    if (new_w == w && new_h == h) {
        out.image.paste(pic, x, y);
    } else {
        out.image.paste(baseline_resize(pic, new_w, new_h), x, y);
    }
    return out;
}

}  // namespace kestrune::bench
