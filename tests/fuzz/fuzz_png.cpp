// Fuzz target: PNG bytes through our reader, then to RGBA and a crop that spills past the edges.
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/errors.h"
#include "image/png_codec.h"

using namespace kestrune;

namespace {

std::uint32_t big_endian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The header sits at a fixed place; pictures of more than 4 M pixels would only measure the
    // allocator (the reader's own limits are covered by unit tests).
    if (size >= 24 && std::uint64_t{big_endian(data + 16)} * big_endian(data + 20) > (1u << 22))
        return -1;
    try {
        const Image image = decode_png(std::span(data, size), "fuzz input");
        const Image rgba = image.to_rgba();
        if (rgba.width() != image.width() || rgba.height() != image.height()) __builtin_trap();
        const Image piece =
            image.crop(-3, image.height() / 3, image.width() / 2 + 5, image.height() + 2);
        (void)piece.to_rgba();
        (void)image.alpha();
    } catch (const IoError&) {
    } catch (const ValueError&) {
    }
    return 0;
}
