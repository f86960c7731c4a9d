// The fixed texture and the size guard of the fuzz targets.
#include "fuzz_input.h"

#include "painting_fixture.h"

namespace kestrune::fuzzing {

const Image& fixed_texture() {
    static const Image texture = fixtures::make_noise(64, 48, 7);
    return texture;
}

bool has_long_number(std::string_view text, std::size_t digits) {
    std::size_t run = 0;
    for (const char c : text) {
        run = (c >= '0' && c <= '9') ? run + 1 : 0;
        if (run >= digits) return true;
    }
    return false;
}

}  // namespace kestrune::fuzzing
