// Paintings made to order for tests and benchmarks: a procedural picture cut into rectangles,
// packed shuffled onto a texture, the mesh an exporter writes for it, and the exact restore.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "image/image.h"

namespace kestrune::fixtures {

enum class LineEnd { LF, CRLF };

// One rectangle of a painting: where it belongs in the picture and the texture region it is cut
// from, both with y counted from the top. The region is normally the rectangle's size; a
// different one gives a cut-out that spills past the rectangle or falls short of it.
struct Quad {
    int x = 0, y = 0, w = 0, h = 0;
    int tex_x = 0, tex_y = 0, tex_w = 0, tex_h = 0;
};

struct Painting {
    int width = 0;  // the picture's size; mesh y counts up from its bottom edge
    int height = 0;
    Image picture;            // the RGBA picture that was cut up (empty when quads were given)
    std::vector<Quad> quads;  // in face order
    Image texture;            // in the pixel format the file is written in
    std::string mesh;         // the OBJ text
    Image expected;           // RGBA: the restore, pixel for pixel
};

struct PaintingOptions {
    int width = 96;
    int height = 128;
    int pieces = 16;       // rectangles cut; fully transparent ones are then left out
    int texture_size = 0;  // power-of-two side; 0 takes the smallest that fits
    std::uint32_t seed = 1;
    PixelFormat format = PixelFormat::RGBA;
    LineEnd line_end = LineEnd::LF;
    bool noise = true;  // unused texture area: noise, so that a wrong crop shows; else clear
    // The RGBA picture to cut up, width x height; none makes the procedural one.
    const Image* picture = nullptr;
};

// Gradients, discs, holes and a soft transparent border, with a little grain; the same for the
// same seed on every platform.
Image make_picture(int width, int height, std::uint32_t seed);

// Random bytes in every sample, alpha included.
Image make_noise(int width, int height, std::uint32_t seed);

// An RGBA image in another pixel format: gray is (77 R + 150 G + 29 B) / 256 rounded, palette is
// the fixed cube of four levels per channel, alpha included (256 entries).
Image convert_to(const Image& rgba, PixelFormat format);
// What a reader sees of convert_to(rgba, format) as straight RGBA, worked out from the original.
Image seen_as_rgba(const Image& rgba, PixelFormat format);

// The procedural painting; std::invalid_argument when the pieces do not fit texture_size.
Painting make_painting(const PaintingOptions& options);

// The painting of given quads over an RGBA texture, written in `format`. Quads must lie inside
// the picture and their regions inside the texture (std::invalid_argument otherwise).
Painting assemble(int width, int height, std::vector<Quad> quads, const Image& rgba_texture,
                  PixelFormat format, LineEnd line_end = LineEnd::LF);

// A texture coordinate as the exporter writes it: "0." and six decimals; 1 becomes 0.999999,
// since "1.000000" is not a texture-coordinate line and 0.999999 still rounds to the edge pixel
// of any texture narrower than 500000 pixels.
std::string coordinate_text(double fraction);

struct PaintingFiles {
    std::filesystem::path texture;   // <name>.png
    std::filesystem::path mesh;      // <name>-mesh.obj
    std::filesystem::path expected;  // expected.png
};
// Writes the three files into `dir`, creating it.
PaintingFiles write_painting(const Painting& painting, const std::filesystem::path& dir,
                             const std::string& name = "painting");

}  // namespace kestrune::fixtures
