// Composing the painted-art set: portraits scaled and laid over each other in a loose grid, with
// gaps where their transparent backgrounds meet, as characters stand on a painting's canvas.
#include "art_paintings.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "painting_fixture.h"
#include "platform/files.h"
#include "platform/png_codec.h"
#include "platform/resample.h"

namespace kestrune::bench {

namespace fs = std::filesystem;

const std::vector<ArtPainting>& art_paintings() {
    static const std::vector<ArtPainting> list = {
        {"art-a", 1000, 1500, 2048, 120, 201},
        {"art-b", 1400, 1900, 2048, 180, 202},
        {"art-c", 2000, 2000, 4096, 220, 203},
        {"art-d", 2500, 2500, 4096, 300, 204},
    };
    return list;
}

namespace {

std::vector<Image> load_portraits(const fs::path& root) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".png") {
            paths.push_back(entry.path());
        }
    }
    std::sort(paths.begin(), paths.end());
    if (paths.empty()) throw std::runtime_error("no portraits under " + files::to_utf8(root));
    std::vector<Image> portraits;
    for (const fs::path& p : paths) portraits.push_back(read_png(p).to_rgba());
    return portraits;
}

// Straight-alpha "over": the portrait's pixel in front of the canvas's.
void lay_over(Image& canvas, const Image& portrait, int left, int top) {
    for (int y = 0; y < portrait.height(); ++y) {
        const int cy = top + y;
        if (cy < 0 || cy >= canvas.height()) continue;
        const std::uint8_t* s = portrait.row(y);
        std::uint8_t* d = canvas.row(cy);
        for (int x = 0; x < portrait.width(); ++x) {
            const int cx = left + x;
            if (cx < 0 || cx >= canvas.width()) continue;
            const std::uint8_t* sp = s + 4 * x;
            std::uint8_t* dp = d + 4 * cx;
            const int sa = sp[3], da = dp[3];
            const int back = da * (255 - sa);  // the canvas's share, times 255
            const int out = sa * 255 + back;
            if (out == 0) continue;
            for (int c = 0; c < 3; ++c) {
                dp[c] =
                    static_cast<std::uint8_t>((sp[c] * sa * 255 + dp[c] * back + out / 2) / out);
            }
            dp[3] = static_cast<std::uint8_t>((out + 127) / 255);
        }
    }
}

Image compose(const std::vector<Image>& portraits, const ArtPainting& art) {
    std::mt19937 rng(art.seed);
    Image canvas(art.width, art.height, PixelFormat::RGBA);
    const int cell = 520;
    for (int top = -cell / 3; top < art.height; top += cell * 3 / 4) {
        for (int left = -cell / 3; left < art.width; left += cell * 3 / 4) {
            if (rng() % 5 == 0) continue;  // leave some of the canvas bare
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

std::string stamp_of(const ArtPainting& a) {
    return std::to_string(a.width) + "x" + std::to_string(a.height) + " pieces " +
           std::to_string(a.pieces) + " texture " + std::to_string(a.texture_size) + " seed " +
           std::to_string(a.seed) + ", art generator 1\n";
}

}  // namespace

void generate_art(const fs::path& portraits_dir, const fs::path& dir) {
    std::vector<Image> portraits;
    for (const ArtPainting& art : art_paintings()) {
        const fs::path out = dir / art.name;
        const std::string stamp = stamp_of(art);
        if (fs::exists(out / "settings.txt") && fs::exists(out / "expected.png") &&
            files::read_file(out / "settings.txt") == stamp) {
            continue;
        }
        if (portraits.empty()) portraits = load_portraits(portraits_dir);
        std::printf("generating %s: %s", art.name, stamp.c_str());
        std::fflush(stdout);
        const Image picture = compose(portraits, art);
        fixtures::PaintingOptions options;
        options.width = art.width;
        options.height = art.height;
        options.pieces = art.pieces;
        options.texture_size = art.texture_size;
        options.seed = art.seed;
        options.noise = false;
        options.picture = &picture;
        fixtures::write_painting(fixtures::make_painting(options), out);
        files::write_atomic(out / "settings.txt", std::string_view(stamp));
    }
}

}  // namespace kestrune::bench
