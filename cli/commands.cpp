// The commands of kestrune-cli on top of ImageWork and the atlas file names.
#include "commands.h"

#include <cstddef>
#include <system_error>

#include "base/errors.h"
#include "image/png_codec.h"
#include "platform/disk.h"
#include "platform/files.h"
#include "static_classes/atlas_names.h"
#include "static_classes/image_deal.h"
#include "structs_classes/run_inputs.h"

namespace kestrune::cli {

namespace {

std::string quoted(const fs::path& path) {
    return "\"" + files::to_utf8(path) + "\"";
}

// Runs `body`, putting `what` in front of the message of whatever it throws, so the one line
// the user sees says which step failed as well as why.
template <class Body>
void doing(const std::string& what, Body&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        throw Error(what + ": " + e.what());
    }
}

}  // namespace

void restore(const fs::path& mesh, const fs::path& texture, const fs::path& out) {
    doing("cannot restore " + quoted(mesh) + " with " + quoted(texture),
          [&] { ImageWork::restore_tool_one(mesh, texture, out); });
}

std::string atlas(const fs::path& texture, const fs::path& atlas_file, const fs::path& out_dir) {
    Image image;
    std::vector<AtlasRegion> regions;
    doing("cannot cut " + quoted(texture) + " with " + quoted(atlas_file), [&] {
        image = read_png(texture);
        regions = ImageWork::atlas_regions(image, atlas_file);
    });

    files::make_folders(out_dir);

    std::vector<std::string> piece_names;
    piece_names.reserve(regions.size());
    for (const auto& region : regions) piece_names.push_back(region.name);
    const AtlasFileNames names = atlas_file_names(piece_names);
    // Nothing is written when any piece would replace the texture or the atlas text.
    RunInputs inputs;
    inputs.add(texture);
    inputs.add(atlas_file);
    for (const auto& name : names.names) inputs.check(out_dir / files::from_utf8(name));

    // Each piece is cut when its turn comes and let go once written, so memory does not grow
    // with the number of pieces.
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const std::string what = "piece \"" + regions[i].name + "\" (" + std::to_string(i + 1) +
                                 " of " + std::to_string(regions.size()) + ") not written";
        doing(what, [&] {
            write_png(out_dir / files::from_utf8(names.names[i]),
                      ImageWork::atlas_piece(image, regions[i]));
        });
    }
    const char* noun = regions.size() == 1 ? " piece" : " pieces";
    return std::to_string(regions.size()) + noun + " written to " + files::to_utf8(out_dir) + " (" +
           std::to_string(names.renamed) + " renamed)";
}

void fit(const fs::path& image, int width, int height, const fs::path& out) {
    doing("cannot fit " + quoted(image), [&] {
        RunInputs inputs;
        inputs.add(image);
        inputs.check(out);
        ImageWork::save_image(ImageWork::pic_transform(image, width, height).image, out);
    });
}

}  // namespace kestrune::cli
