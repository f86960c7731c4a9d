// Composing the art sets: pieces of art scaled and laid over each other, with gaps where their
// transparent backgrounds meet, as characters stand on a painting's canvas.
#include "art_paintings.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "image/png_codec.h"
#include "image/resample.h"
#include "painting_fixture.h"
#include "platform/files.h"

namespace kestrune::bench {

namespace fs = std::filesystem;

// Holds the tables of art sets and turns each entry into a painting on disk. generate_art skips a
// painting whose stamp still matches; for the others it loads the source PNGs once a set, lets
// compose pick the layout for the set's kind, and hands the picture to the fixtures to be made
// into a painting and written. The layouts draw pieces, sizes and places from a generator seeded
// by the entry and lay them over a canvas one after another, later pieces in front. The same art
// and entry therefore give the same picture, as long as the order of the random draws and of the
// loaded files stays as it is.
const std::vector<ArtSet>& art_sets() {
    static const std::vector<ArtSet> sets = {
        {"portraits",
         "painted portraits",
         ArtKind::portraits,
         {
             {"art-a", 1000, 1500, 2048, 120, 201},
             {"art-b", 1400, 1900, 2048, 180, 202},
             {"art-c", 2000, 2000, 4096, 220, 203},
             {"art-d", 2500, 2500, 4096, 300, 204},
         }},
        {"characters",
         "flat-shaded characters",
         ArtKind::characters,
         {
             {"chr-a", 1000, 1400, 2048, 100, 301},
             {"chr-b", 1200, 1800, 2048, 160, 302},
             {"chr-c", 1500, 2000, 2048, 200, 303},
             {"chr-d", 1800, 1800, 4096, 140, 304},
             {"chr-e", 2000, 2500, 4096, 260, 305},
             {"chr-f", 2500, 2200, 4096, 300, 306},
         }},
        {"sprites",
         "cartoon sprites",
         ArtKind::sprites,
         {
             {"spr-a", 1000, 1000, 2048, 120, 401},
             {"spr-b", 1300, 1700, 2048, 180, 402},
             {"spr-c", 1600, 2000, 2048, 220, 403},
             {"spr-d", 2000, 1500, 4096, 160, 404},
             {"spr-e", 2200, 2200, 4096, 260, 405},
             {"spr-f", 2500, 2500, 4096, 300, 406},
         }},
    };
    return sets;
}

const ArtSet& art_set(std::string_view name) {
    for (const ArtSet& set : art_sets()) {
        // Compares characters, not pointers, since one side is a string_view. The reference
        // returned points into the static table, so callers may keep it.
        if (set.name == name) return set;
    }
    throw std::invalid_argument("no art set " + std::string(name));
}

const std::vector<ArtPainting>& art_paintings() {
    return art_set("portraits").paintings;
}

namespace {

// Loads the PNGs under the root as RGBA, which lay_over and enlarge rely on when they step four
// bytes a pixel.
std::vector<Image> load_art(const fs::path& root) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".png") {
            paths.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order, and the layouts pick pieces by index, so without
    // sorting one seed could give different pictures.
    std::sort(paths.begin(), paths.end());
    // The layouts take a random number modulo the count of pieces, so an empty list must not reach
    // them.
    if (paths.empty()) throw std::runtime_error("no art under " + files::to_utf8(root));
    std::vector<Image> art;
    for (const fs::path& p : paths) art.push_back(read_png(p).to_rgba());
    return art;
}

// Straight-alpha "over": the portrait's pixel in front of the canvas's.
void lay_over(Image& canvas, const Image& portrait, int left, int top) {
    for (int y = 0; y < portrait.height(); ++y) {
        const int cy = top + y;
        // Pieces may hang over any edge of the canvas; rows and columns outside it are dropped
        // here, so callers need not clip.
        if (cy < 0 || cy >= canvas.height()) continue;
        const std::uint8_t* s = portrait.row(y);
        std::uint8_t* d = canvas.row(cy);
        for (int x = 0; x < portrait.width(); ++x) {
            const int cx = left + x;
            if (cx < 0 || cx >= canvas.width()) continue;
            const std::uint8_t* sp = s + 4 * x;
            std::uint8_t* dp = d + 4 * cx;
            const int sa = sp[3], da = dp[3];
            // Alphas are kept times 255 to stay in whole numbers. A piece's pixel of 200 at alpha
            // 128 over an opaque 100 gives back = 32385 and out = 65025, hence colour 150 and
            // alpha 255. The largest sum is about 16.6 million, well inside an int.
            const int back = da * (255 - sa);  // the canvas's share, times 255
            const int out = sa * 255 + back;
            // Zero only when both pixels are fully transparent; it would be the divisor below.
            if (out == 0) continue;
            for (int c = 0; c < 3; ++c) {
                dp[c] =
                    static_cast<std::uint8_t>((sp[c] * sa * 255 + dp[c] * back + out / 2) / out);
            }
            dp[3] = static_cast<std::uint8_t>((out + 127) / 255);
        }
    }
}

// Portraits in a loose grid, each 1 to 2.2 times its own size.
Image compose_portraits(const std::vector<Image>& portraits, const ArtPainting& art) {
    std::mt19937 rng(art.seed);
    Image canvas(art.width, art.height, PixelFormat::RGBA);
    const int cell = 520;
    // Starts at -173 and steps by 390, less than the cell of 520, so neighbours can overlap and
    // the top and left edges get cut pieces.
    for (int top = -cell / 3; top < art.height; top += cell * 3 / 4) {
        for (int left = -cell / 3; left < art.width; left += cell * 3 / 4) {
            if (rng() % 5 == 0) continue;  // leave some of the canvas bare
            // Each draw has a statement of its own, which fixes their order; moving or adding one
            // changes every later piece of the painting.
            const Image& portrait = portraits[rng() % portraits.size()];
            const double scale = 1.0 + (rng() % 1000) / 1000.0 * 1.2;
            const int w = static_cast<int>(portrait.width() * scale);
            const int h = static_cast<int>(portrait.height() * scale);
            const int dx = static_cast<int>(rng() % (cell / 4));
            const int dy = static_cast<int>(rng() % (cell / 4));
            lay_over(canvas, resize_lanczos(portrait, w, h), left + dx, top + dy);
        }
    }
    return canvas;
}

// A value from 0 to 0.999 in steps of a thousandth. The standard fixes mt19937's output but not
// that of its distributions, so the plain modulo gives the same values with any library.
double unit(std::mt19937& rng) {
    return (rng() % 1000) / 1000.0;
}

// A few figures side by side, each 0.75 to 1.15 times the canvas's height and standing on its
// lower edge, overlapping as a painting's characters do.
Image compose_characters(const std::vector<Image>& figures, const ArtPainting& art) {
    std::mt19937 rng(art.seed);
    Image canvas(art.width, art.height, PixelFormat::RGBA);
    const int count = 1 + art.width / 700 + static_cast<int>(rng() % 2);
    for (int i = 0; i < count; ++i) {
        const Image& figure = figures[rng() % figures.size()];
        const int h = static_cast<int>(art.height * (0.75 + 0.4 * unit(rng)));
        const int w = figure.width() * h / figure.height();
        // Centres figure i in the i-th of `count` equal columns, then shifts it by up to a sixth
        // of its width either way. At width 1000 with two figures the centres are 250 and 750.
        const int left = (art.width * (2 * i + 1)) / (2 * count) - w / 2 +
                         static_cast<int>((unit(rng) - 0.5) * w / 3);
        // The shift only goes down, by less than a sixth of the figure's height, so the feet meet
        // the lower edge or are cut off by it and never float above it.
        const int top = art.height - h + static_cast<int>(unit(rng) * h / 6);
        lay_over(canvas, resize_lanczos(figure, w, h), left, top);
    }
    return canvas;
}

// Each pixel repeated `factor` times either way, as pixel art is enlarged.
Image enlarge(const Image& sprite, int factor) {
    Image out(sprite.width() * factor, sprite.height() * factor, PixelFormat::RGBA);
    for (int y = 0; y < out.height(); ++y) {
        const std::uint8_t* s = sprite.row(y / factor);
        std::uint8_t* d = out.row(y);
        for (int x = 0; x < out.width(); ++x) {
            for (int c = 0; c < 4; ++c) d[4 * x + c] = s[4 * (x / factor) + c];
        }
    }
    return out;
}

// Sprites in a close grid, their larger side 150 to 450 pixels: small ones enlarged by whole
// factors, pixel for pixel, large ones scaled down smoothly.
Image compose_sprites(const std::vector<Image>& sprites, const ArtPainting& art) {
    std::mt19937 rng(art.seed);
    Image canvas(art.width, art.height, PixelFormat::RGBA);
    const int cell = 300;
    for (int top = -cell / 4; top < art.height; top += cell * 3 / 4) {
        for (int left = -cell / 4; left < art.width; left += cell * 3 / 4) {
            if (rng() % 6 == 0) continue;
            const Image& sprite = sprites[rng() % sprites.size()];
            const int extent = static_cast<int>(cell * (0.5 + unit(rng)));
            const int larger = std::max(sprite.width(), sprite.height());
            const int dx = static_cast<int>(rng() % (cell / 4));
            const int dy = static_cast<int>(rng() % (cell / 4));
            // Whole factors start at 2: a 64-pixel sprite with extent 300 is enlarged 4 times to
            // 256. One of 200 pixels goes to the other branch and is resampled to 300, so that
            // branch also enlarges sprites between half the extent and the extent.
            if (2 * larger <= extent) {
                lay_over(canvas, enlarge(sprite, extent / larger), left + dx, top + dy);
            } else {
                // A long, thin sprite could round down to nothing: 500x1 at extent 150 gives a
                // height of 0, raised to 1.
                const int w = std::max(1, sprite.width() * extent / larger);
                const int h = std::max(1, sprite.height() * extent / larger);
                lay_over(canvas, resize_lanczos(sprite, w, h), left + dx, top + dy);
            }
        }
    }
    return canvas;
}

Image compose(ArtKind kind, const std::vector<Image>& art, const ArtPainting& painting) {
    switch (kind) {
        case ArtKind::characters:
            return compose_characters(art, painting);
        case ArtKind::sprites:
            return compose_sprites(art, painting);
        case ArtKind::portraits:
            break;
    }
    return compose_portraits(art, painting);
}

// The text that decides whether a painting is kept. It knows nothing of the composing code or the
// source art, so after a change to either the number at its end must change for the paintings to
// be made anew.
std::string stamp_of(const ArtPainting& a) {
    return std::to_string(a.width) + "x" + std::to_string(a.height) + " pieces " +
           std::to_string(a.pieces) + " texture " + std::to_string(a.texture_size) + " seed " +
           std::to_string(a.seed) + ", art generator 1\n";
}

}  // namespace

void generate_art(const ArtSet& set, const fs::path& sources, const fs::path& dir) {
    std::vector<Image> pieces;
    for (const ArtPainting& art : set.paintings) {
        const fs::path out = dir / art.name;
        const std::string stamp = stamp_of(art);
        if (fs::exists(out / "settings.txt") && fs::exists(out / "expected.png") &&
            files::read_file(out / "settings.txt") == stamp) {
            continue;
        }
        // Loaded only when the first painting needs making, so an unchanged set never reads the
        // art.
        if (pieces.empty()) pieces = load_art(sources);
        std::printf("generating %s: %s", art.name, stamp.c_str());
        std::fflush(stdout);
        const Image picture = compose(set.kind, pieces, art);
        fixtures::PaintingOptions options;
        options.width = art.width;
        options.height = art.height;
        options.pieces = art.pieces;
        options.texture_size = art.texture_size;
        options.seed = art.seed;
        options.noise = false;
        // Only a pointer is stored, so the picture must live until make_painting has returned.
        options.picture = &picture;
        fixtures::write_painting(fixtures::make_painting(options), out);
        // Written last, so a new painting broken off halfway has no stamp and is made again on the
        // next run.
        files::write_atomic(out / "settings.txt", std::string_view(stamp));
    }
}

}  // namespace kestrune::bench
