// The paintings both benchmarks restore: canvases about 1500 x 2000 with 100 to 300 rectangles,
// on 2048 and 4096 textures, so that the batch export compares with the single restores.
#pragma once

#include <cstdint>
#include <vector>

#include "painting_fixture.h"

namespace kestrune::bench {

struct BenchPainting {
    const char* name;
    fixtures::PaintingOptions options;
};

// The unused texture area is clear, as an exporter leaves it: noise there would only measure
// inflating random bytes.
inline BenchPainting clear_painting(const char* name, int width, int height, int pieces,
                                    int texture, std::uint32_t seed) {
    return {name,
            {.width = width,
             .height = height,
             .pieces = pieces,
             .texture_size = texture,
             .seed = seed,
             .noise = false}};
}

inline const std::vector<BenchPainting>& bench_paintings() {
    static const std::vector<BenchPainting> list = {
        clear_painting("t2048-a", 1440, 1920, 120, 2048, 101),
        clear_painting("t2048-b", 1500, 1900, 300, 2048, 102),
        clear_painting("t4096-a", 1500, 2000, 100, 4096, 103),
        clear_painting("t4096-b", 1600, 2100, 260, 4096, 104),
    };
    return list;
}

}  // namespace kestrune::bench
