// The restore's work after the decode, through its own steps: read the mesh, make the canvas,
// cut and paste each face's piece. Shared by the benchmarks that time it or rebuild the restore.
#pragma once

#include <filesystem>
#include <memory>

#include "image/image.h"

namespace kestrune::bench {

Image parse_and_paste(const std::filesystem::path& mesh, std::shared_ptr<const Image> texture);

}  // namespace kestrune::bench
