// The preview benchmark's baseline fit: the Lanczos resize and placement as they were before the
// fit was made faster, giving the same pixels.
#pragma once

#include "image/image.h"
#include "static_classes/image_deal.h"

namespace kestrune::bench {

Image baseline_resize(const Image& image, int new_w, int new_h);
// ImageWork::pic_size_transform with resizing, on baseline_resize.
Fitted baseline_fit(const Image& pic, int width, int height);

}  // namespace kestrune::bench
