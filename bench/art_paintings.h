// The painted-art set of the benchmarks: paintings composed from the character portraits of the
// game "Battle for Wesnoth" (the Debian package wesnoth-1.16-data, which bench/run.sh fetches
// with apt-get download into the build folder), cut up and packed like the procedural ones.
// Painted art compresses unlike procedural pictures, and the writer's choices must hold on both.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kestrune::bench {

struct ArtPainting {
    const char* name;
    int width;
    int height;
    int texture_size;
    int pieces;
    std::uint32_t seed;
};

const std::vector<ArtPainting>& art_paintings();

// Writes every art painting as DIR/<name>/painting.png, painting-mesh.obj and expected.png from
// the portraits (PNG files) under `portraits`; paintings whose settings did not change are kept.
void generate_art(const std::filesystem::path& portraits, const std::filesystem::path& dir);

}  // namespace kestrune::bench
