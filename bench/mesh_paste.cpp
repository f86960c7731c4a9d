// The mesh, canvas and paste steps of a restore.
#include "mesh_paste.h"

#include <algorithm>

#include "static_classes/image_deal.h"

namespace kestrune::bench {

Image parse_and_paste(const std::filesystem::path& mesh, std::shared_ptr<const Image> texture) {
    const MeshLists lists = ImageWork::file_analyze(texture->width(), texture->height(), mesh);
    int width = 0, height = 0;
    // The canvas reaches to the largest x and y of the drawn points: (300, 120) and (180, 400)
    // give 300 x 400. Starting from 0, an empty list gives 0 x 0.
    for (const Point& p : lists.draw_pic) {
        width = std::max(width, p.x);
        height = std::max(height, p.y);
    }
    // White with zero alpha, so whatever no piece covers stays transparent.
    Image canvas = Image::filled(width, height, Rgba{255, 255, 255, 0});
    const MeshPieces pieces =
        ImageWork::spilt_texture(lists.draw_pic, lists.tex_pos, lists.print_pos, height, texture);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const MeshPiece piece = pieces.piece(i);
        canvas.paste(piece.cut, piece.x, piece.y);
    }
    return canvas;
}

}  // namespace kestrune::bench
