// Our separable Lanczos-3 resize, used to fit pictures into a view.
#pragma once

#include "image/image.h"

namespace kestrune {

// Resizes to new_w x new_h and returns RGBA (other formats are converted first). Filters on
// premultiplied alpha, so transparent pixels lend no colour to their neighbours; when shrinking
// the kernel is widened by the scale factor so fine detail averages out instead of aliasing.
// Pixel centres map by src = (dst + 0.5) * scale - 0.5. A zero side gives a 0x0 image, the same
// size gives an exact copy. ValueError for a target beyond the size limit, or a non-empty target
// from an empty source.
Image resize_lanczos(const Image& image, int new_w, int new_h);

}  // namespace kestrune
