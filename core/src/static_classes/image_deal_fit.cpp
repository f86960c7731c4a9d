// ImageWork's fitting: a picture scaled to fit a view and centred on a transparent white
// background of the view's size.
#include <algorithm>

#include "base/numbers.h"
#include "image/png_codec.h"
#include "image/resample.h"
#include "static_classes/image_deal.h"

namespace kestrune {

Fitted ImageWork::pic_size_transform(const Image& pic, int width, int height, bool is_resize) {
    const int w = pic.width();
    const int h = pic.height();
    // A view with no area shows nothing; callers skip the empty image.
    if (width <= 0 || height <= 0) return Fitted{Image(), w, h};

    Fitted out{Image::filled(width, height, Rgba{255, 255, 255, 0}), w, h};
    if (pic.empty()) return out;

    int new_w = w;
    int new_h = h;
    if (is_resize) {
        const double scale =
            std::min(static_cast<double>(width) / w, static_cast<double>(height) / h);
        // A very long, thin picture may round to nothing on one side; keep one pixel of it.
        new_w = std::max(1, static_cast<int>(round_half_even(w * scale)));
        new_h = std::max(1, static_cast<int>(round_half_even(h * scale)));
    }
    const int x = static_cast<int>(round_half_even(width / 2.0 - new_w / 2.0));
    const int y = static_cast<int>(round_half_even(height / 2.0 - new_h / 2.0));
    // At the same size resampling would only copy; the paste converts to RGBA anyway.
    if (new_w == w && new_h == h) {
        out.image.paste(pic, x, y);
    } else {
        out.image.paste(resize_lanczos(pic, new_w, new_h), x, y);
    }
    return out;
}

Fitted ImageWork::pic_transform(const fs::path& path, int width, int height) {
    return pic_size_transform(read_png(path), width, height);
}

}  // namespace kestrune
