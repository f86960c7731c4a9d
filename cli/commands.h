// The three commands of kestrune-cli. Each does its whole job or throws; failures name the
// files involved.
#pragma once

#include <filesystem>
#include <string>

namespace kestrune::cli {

namespace fs = std::filesystem;

// Restores the painting of a mesh and its texture into `out` (a .png).
void restore(const fs::path& mesh, const fs::path& texture, const fs::path& out);

// Cuts every piece of the atlas text out of the texture and writes it into `out_dir` (made
// with its parents when missing). Returns the summary line. A piece that cannot be written
// stops the cut; the pieces before it stay.
std::string atlas(const fs::path& texture, const fs::path& atlas_file, const fs::path& out_dir);

// Fits the image into width x height (centred, transparent around it) and writes `out` (.png).
void fit(const fs::path& image, int width, int height, const fs::path& out);

}  // namespace kestrune::cli
