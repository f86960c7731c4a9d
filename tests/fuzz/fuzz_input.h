// Small helpers shared by the fuzz targets: the fixed texture they cut from, and a guard that
// keeps inputs asking for huge canvases from turning a run into a test of the allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "image/image.h"

namespace kestrune::fuzzing {

// A 64 x 48 RGBA texture of noise, the same on every run.
const Image& fixed_texture();

// True when the text holds a run of `digits` or more ASCII digits. Sides of four digits already
// mean canvases of up to 10^8 pixels; the size limits themselves are checked by unit tests.
bool has_long_number(std::string_view text, std::size_t digits = 4);

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace kestrune::fuzzing
