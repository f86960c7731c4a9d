// Fuzz target: mesh text, parsed and restored against a small fixed texture.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/errors.h"
#include "fuzz_input.h"
#include "static_classes/image_deal.h"

using namespace kestrune;

// Parses fuzzed mesh text, cuts the fixed texture by it and pastes each piece onto a canvas, as a
// restore does. ValueError and IndexError are accepted refusals; long numbers are turned away
// first because vertices set the canvas size.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzzing::as_text(data, size);
    if (fuzzing::has_long_number(text)) return -1;
    auto texture = std::make_shared<const Image>(fuzzing::fixed_texture());
    try {
        const MeshLists lists = ImageWork::parse_mesh(text, texture->width(), texture->height());
        // The canvas the file-based restore makes: as large as the largest vertex.
        int width = 0;
        // Starting from 0 gives an empty canvas when there are no vertices; vertices (10, 5) and
        // (4, 20) give 10 x 20.
        int height = 0;
        for (const Point& p : lists.draw_pic) {
            width = std::max(width, p.x);
            height = std::max(height, p.y);
        }
        Image canvas = Image::filled(width, height, Rgba{255, 255, 255, 0});
        const MeshPieces pieces = ImageWork::spilt_texture(lists.draw_pic, lists.tex_pos,
                                                           lists.print_pos, height, texture);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const MeshPiece piece = pieces.piece(i);
            canvas.paste(piece.cut, piece.x, piece.y);
        }
    } catch (const ValueError&) {
    } catch (const IndexError&) {
    }
    return 0;
}
