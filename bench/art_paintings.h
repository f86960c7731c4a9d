// The art sets of the benchmarks: paintings composed from free game art that bench/run.sh fetches
// from Debian packages with apt-get download into the build folder (nothing of it is committed),
// cut up and packed like the procedural ones. Each kind of art compresses in its own way, and
// the writer's choices must hold on all of them:
//   portraits    painted character portraits ("Battle for Wesnoth", wesnoth-1.16-data)
//   characters   flat-shaded, anime-style character sprites with clean outlines, even areas and
//                soft gradients, enlarged to fill the canvas (the visual novel "The Question",
//                renpy-thequestion)
//   sprites      cartoon game sprites, forts and scenery, small ones enlarged pixel for pixel
//                (Hedgewars, hedgewars-data)
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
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

enum class ArtKind { portraits, characters, sprites };

struct ArtSet {
    const char* name;
    const char* title;
    ArtKind kind;
    std::vector<ArtPainting> paintings;
};

const std::vector<ArtSet>& art_sets();
// The set of that name; std::invalid_argument for any other.
const ArtSet& art_set(std::string_view name);
// The portraits set's paintings.
const std::vector<ArtPainting>& art_paintings();

// Writes every painting of the set as DIR/<name>/painting.png, painting-mesh.obj and
// expected.png from the art (PNG files) under `sources`; paintings whose settings did not change
// are kept.
void generate_art(const ArtSet& set, const std::filesystem::path& sources,
                  const std::filesystem::path& dir);

}  // namespace kestrune::bench
