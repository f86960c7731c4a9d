// Cuts a picture into rectangles, packs them shuffled onto a power-of-two texture, writes the
// mesh as the exporter does and works out the restore that mesh and texture must give.
#include "painting_fixture.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <random>
#include <stdexcept>

#include "image/png_codec.h"
#include "platform/files.h"

namespace kestrune::fixtures {

namespace {

using Rng = std::mt19937;

// Builds a test painting whose restored picture is known in advance. make_painting cuts a picture
// into rectangles, drops the fully transparent ones, shuffles the rest, packs them and copies
// their pixels to the texture. assemble then checks the rectangles, converts the texture, writes
// the mesh text and computes the expected image; callers with rectangles of their own can start
// there. Every random choice made here comes from the seed, so equal options over the same picture
// give the same layout.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Uniform enough for layouts, both ends included; needs lo <= hi. For 1 to 3, a draw of 7 gives 1
// + 7 % 3 = 2. The plain remainder keeps results equal across standard libraries, which
// std::uniform_int_distribution does not promise.
int pick(Rng& rng, int lo, int hi) {
    return lo + static_cast<int>(rng() % static_cast<std::uint32_t>(hi - lo + 1));
}

// Splits the largest rectangle across its longer side, somewhere in its middle half, until
// there are `pieces` of them: irregular sizes that still tile the picture.
std::vector<Rect> guillotine(int width, int height, int pieces, Rng& rng) {
    std::vector<Rect> rects{{0, 0, width, height}};
    while (static_cast<int>(rects.size()) < pieces) {
        const auto largest = std::max_element(rects.begin(), rects.end(), [](auto& a, auto& b) {
            return static_cast<long>(a.w) * a.h < static_cast<long>(b.w) * b.h;
        });
        Rect& r = *largest;
        const bool across = r.w >= r.h;
        const int side = across ? r.w : r.h;
        // The largest rectangle is then a single pixel, so nothing can be cut and fewer than
        // `pieces` come back.
        if (side < 2) break;
        // A side of 96 is cut between 24 and 72. The outer limits matter for tiny sides: for 2,
        // side / 4 is 0, and they force the cut to 1 so that neither half is empty.
        const int cut = pick(rng, std::max(1, side / 4), std::min(side - 1, side - side / 4));
        Rect rest = r;
        if (across) {
            r.w = cut;
            rest.x += cut;
            rest.w -= cut;
        } else {
            r.h = cut;
            rest.y += cut;
            rest.h -= cut;
        }
        // Must come last: push_back may reallocate and leave `r` dangling.
        rects.push_back(rest);
    }
    return rects;
}

// Reads the fourth byte of each pixel as alpha, so the picture must be RGBA. A single pixel with
// any alpha keeps the rectangle.
bool all_clear(const Image& picture, const Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            if (picture.row(y)[4 * x + 3] != 0) return false;
        }
    }
    return true;
}

// Shelves, tallest pieces first, with a gap of one to three pixels after each piece and shelf;
// false when they do not fit a square of side `size`.
bool pack(std::vector<Quad>& quads, int size, std::uint32_t seed) {
    // A fresh generator for each call makes a try at one size independent of earlier failed tries.
    Rng rng(seed);
    std::vector<std::size_t> order(quads.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable, so that pieces of equal height stay in their shuffled order and every library packs
    // them alike.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return quads[a].h > quads[b].h; });
    int x = 0, y = 0, shelf = 0;
    for (const std::size_t i : order) {
        Quad& q = quads[i];
        // With size 64, a 40 wide piece and a gap of 2 leave x at 42; a 30 wide piece would end at
        // 72 and so opens a new shelf.
        if (x + q.w > size) {
            y += shelf + pick(rng, 1, 3);
            x = 0;
            shelf = 0;
        }
        // Tested after the wrap, since a new shelf cannot help a piece wider than the texture. On
        // false the quads before this one already hold positions, which are meaningless until a
        // later call succeeds.
        if (q.w > size || y + q.h > size) return false;
        q.tex_x = x;
        q.tex_y = y;
        q.tex_w = q.w;
        q.tex_h = q.h;
        // The gap is added after the fit test, so a piece may end exactly on the texture's edge.
        x += q.w + pick(rng, 1, 3);
        shelf = std::max(shelf, q.h);
    }
    return true;
}

// Both images must have four bytes per pixel. Nothing is clipped here; callers pass rectangles
// that lie inside both.
void copy_rect(const Image& src, int sx, int sy, int w, int h, Image& dst, int dx, int dy) {
    for (int row = 0; row < h; ++row) {
        const std::uint8_t* from = src.row(sy + row) + 4 * sx;
        std::copy(from, from + 4 * w, dst.row(dy + row) + 4 * dx);
    }
}

std::string mesh_text(int height, const std::vector<Quad>& quads, int tex_w, int tex_h,
                      LineEnd line_end) {
    const std::string eol = line_end == LineEnd::CRLF ? "\r\n" : "\n";
    std::string out = "# " + std::to_string(quads.size()) + " rectangles" + eol;
    out += "g painting" + eol;
    // Corners bottom-left, top-left, top-right, bottom-right; x is written negated.
    for (const Quad& q : quads) {
        const std::string left = "v -" + std::to_string(q.x) + " ";
        const std::string right = "v -" + std::to_string(q.x + q.w) + " ";
        // Picture y counts down and mesh y counts up: with height 128, a rectangle at y 10 and 20
        // high spans mesh y 98 to 118.
        const std::string bottom = std::to_string(height - q.y - q.h) + " 0" + eol;
        const std::string top = std::to_string(height - q.y) + " 0" + eol;
        out += left + bottom + left + top + right + top + right + bottom;
    }
    for (const Quad& q : quads) {
        const auto u = [&](int px) { return "vt " + coordinate_text(double(px) / tex_w) + " "; };
        const auto v = [&](int py) { return coordinate_text(double(tex_h - py) / tex_h) + eol; };
        const int left = q.tex_x, right = q.tex_x + q.tex_w;
        const int top = q.tex_y, bottom = q.tex_y + q.tex_h;
        // Same corner order as the vertices above, which lets one number index both lists in the
        // faces.
        out += u(left) + v(bottom) + u(left) + v(top) + u(right) + v(top) + u(right) + v(bottom);
    }
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const auto group = [&](std::size_t k) {
            // OBJ counts from 1 and each quad owns four entries, so the second quad (i = 1) uses 5
            // to 8.
            const std::string n = std::to_string(4 * i + k);
            return n + "/" + n + "/" + n;
        };
        // Two triangles sharing the diagonal from bottom-left to top-right.
        out += "f " + group(1) + " " + group(2) + " " + group(3) + eol;
        out += "f " + group(3) + " " + group(4) + " " + group(1) + eol;
    }
    return out;
}

void check_quads(int width, int height, const std::vector<Quad>& quads, const Image& texture) {
    if (quads.empty()) throw std::invalid_argument("a painting needs at least one rectangle");
    for (const Quad& q : quads) {
        const bool in_picture = q.x >= 0 && q.y >= 0 && q.w >= 0 && q.h >= 0 &&
                                q.x + q.w <= width && q.y + q.h <= height;
        const bool in_texture = q.tex_x >= 0 && q.tex_y >= 0 && q.tex_w >= 0 && q.tex_h >= 0 &&
                                q.tex_x + q.tex_w <= texture.width() &&
                                q.tex_y + q.tex_h <= texture.height();
        if (!in_picture || !in_texture) throw std::invalid_argument("rectangle out of bounds");
    }
}

}  // namespace

std::string coordinate_text(double fraction) {
    // Written as a negated range test so that NaN is rejected too.
    if (!(fraction >= 0.0 && fraction <= 1.0)) {
        throw std::invalid_argument("texture coordinate outside [0, 1]");
    }
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, fraction, std::chars_format::fixed, 6);
    const std::string text(buffer, end.ptr);
    // Tests the rounded text, not the number, so that 0.9999997, which prints as 1.000000, is
    // caught as well.
    return text[0] == '1' ? "0.999999" : text;
}

Painting assemble(int width, int height, std::vector<Quad> quads, const Image& rgba_texture,
                  PixelFormat format, LineEnd line_end) {
    // Has to run first: the copying below relies on these bounds, and without quads the canvas
    // would be 0 by 0.
    check_quads(width, height, quads, rgba_texture);
    Painting p;
    p.width = width;
    p.height = height;
    p.texture = convert_to(rgba_texture, format);
    p.mesh = mesh_text(height, quads, rgba_texture.width(), rgba_texture.height(), line_end);

    // The canvas reaches the largest vertex x and y; mesh y = height - picture y, so its top
    // edge is the highest rectangle's top.
    int canvas_w = 0, top = height;
    for (const Quad& q : quads) {
        canvas_w = std::max(canvas_w, q.x + q.w);
        top = std::min(top, q.y);
    }
    // If the highest rectangle starts at y 10 in a picture 128 high, the canvas is 118 high and
    // rows shift up by 10.
    const int canvas_h = height - top;
    p.expected = Image(canvas_w, canvas_h, PixelFormat::RGBA);
    for (std::size_t i = 0; i < p.expected.bytes().size(); i += 4) {
        // Sets only the colour bytes to white; alpha stays as the Image constructor left it.
        std::fill_n(p.expected.data() + i, 3, std::uint8_t{255});
    }
    const Image seen = seen_as_rgba(rgba_texture, format);
    for (const Quad& q : quads) {
        const int dy = q.y - top;
        // A region larger than its rectangle spills over its neighbours but is cut at the canvas
        // edge; a smaller one leaves the remainder untouched. Later quads overwrite earlier ones,
        // so face order matters.
        const int w = std::min(q.tex_w, canvas_w - q.x);
        const int h = std::min(q.tex_h, canvas_h - dy);
        copy_rect(seen, q.tex_x, q.tex_y, w, h, p.expected, q.x, dy);
    }
    p.quads = std::move(quads);
    return p;
}

Painting make_painting(const PaintingOptions& o) {
    if (o.width < 1 || o.height < 1 || o.pieces < 1) {
        throw std::invalid_argument("a painting needs a size and at least one piece");
    }
    // Shared by the cutting and the shuffle, so an added draw in the first changes the second.
    Rng rng(o.seed);
    if (o.picture && (o.picture->width() != o.width || o.picture->height() != o.height ||
                      o.picture->format() != PixelFormat::RGBA)) {
        throw std::invalid_argument(
            "the given picture is not an RGBA image of the painting's size");
    }
    Image picture = o.picture ? *o.picture : make_picture(o.width, o.height, o.seed);

    std::vector<Rect> rects = guillotine(o.width, o.height, o.pieces, rng);
    // Like the exporter, leave out what holds nothing visible (but never everything).
    std::vector<Rect> kept;
    std::copy_if(rects.begin(), rects.end(), std::back_inserter(kept),
                 [&](const Rect& r) { return !all_clear(picture, r); });
    // When the whole picture is transparent all rectangles stay, because assemble rejects an empty
    // list.
    if (!kept.empty()) rects = std::move(kept);
    // Fisher-Yates by hand, since std::shuffle may order differently between libraries. The result
    // becomes the face order.
    for (std::size_t i = rects.size(); i > 1; --i) {
        std::swap(rects[i - 1], rects[rng() % i]);
    }

    std::vector<Quad> quads;
    for (const Rect& r : rects) quads.push_back(Quad{r.x, r.y, r.w, r.h});
    int size = o.texture_size;
    if (size > 0 && !pack(quads, size, o.seed)) {
        throw std::invalid_argument("the pieces do not fit a texture of " + std::to_string(size));
    }
    if (size <= 0) {
        // Tries 8, 16, 32 and so on; each try rewrites all positions. A failure at max_image_side
        // or above ends the search.
        for (size = 8; !pack(quads, size, o.seed); size *= 2) {
            if (size >= max_image_side) throw std::invalid_argument("the pieces fit no texture");
        }
    }

    Image texture =
        o.noise ? make_noise(size, size, o.seed ^ 0x5eedu) : Image(size, size, PixelFormat::RGBA);
    // Copies plain RGBA over the noise; assemble does the conversion to the file's format.
    for (const Quad& q : quads) copy_rect(picture, q.x, q.y, q.w, q.h, texture, q.tex_x, q.tex_y);
    Painting p = assemble(o.width, o.height, std::move(quads), texture, o.format, o.line_end);
    p.picture = std::move(picture);
    return p;
}

PaintingFiles write_painting(const Painting& painting, const std::filesystem::path& dir,
                             const std::string& name) {
    std::filesystem::create_directories(dir);
    // The expected image has a fixed name, so paintings that share a directory replace each
    // other's.
    const PaintingFiles out{dir / files::from_utf8(name + ".png"),
                            dir / files::from_utf8(name + "-mesh.obj"), dir / "expected.png"};
    write_png(out.texture, painting.texture);
    files::write_atomic(out.mesh, std::string_view(painting.mesh));
    write_png(out.expected, painting.expected);
    return out;
}

}  // namespace kestrune::fixtures
