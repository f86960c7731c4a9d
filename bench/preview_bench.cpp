// The reading and preview benchmark: what selecting a painting costs.
//   DIR RUNS [ART_DIR]   DIR holds the restore benchmark's paintings (and ART_DIR the painted-art
//                        set); prints three tables with their goals:
// - reading: our reader against libspng's decoder on the same bytes in memory, for every
//   texture of the sets as written and as RGB and palette copies (made once beside them);
// - preview: a 4096 painting restored, fitted into 800 x 500 and turned into the picture's
//   pixels (colour and alpha planes, as the window's bitmap takes them), against the same path
//   as it was (libspng's decoder and the fit before it was vectorised, kept in baseline_fit);
// - re-fit: the kept painting fitted into a resized view, against reading the texture anew.
// Every pair of paths is checked to give the same pixels; runs alternate between the two, and
// the times are the fastest CPU time of the one thread that does all the work.
#include <time.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "art_paintings.h"
#include "baseline_fit.h"
#include "bench_paintings.h"
#include "image/png_codec.h"
#include "mesh_paste.h"
#include "painting_fixture.h"
#include "platform/files.h"
#include "static_classes/image_deal.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;

constexpr int view_w = 800, view_h = 500;
constexpr int resized_w = 760, resized_h = 470;

// The CPU time of this thread in ms: on a machine that other work keeps busy, the time spent
// waiting for a core would swamp what is measured.
double thread_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ms_of(const std::function<void()>& work) {
    const double start = thread_ms();
    work();
    return thread_ms() - start;
}

double fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

void verdict(const char* what, double value, double goal, bool at_least) {
    const bool met = at_least ? value >= goal : value <= goal;
    std::printf("%-44s worst %.3f   goal %s %.2f   %s\n", what, value, at_least ? ">=" : "<=", goal,
                met ? "met" : "MISSED");
}

// The fastest of `runs` timings of each of two paths, taken in turn: other work on the machine
// (a process on the other hyperthread of the core, say) only ever adds time.
std::pair<double, double> race(int runs, const std::function<void()>& a,
                               const std::function<void()>& b) {
    std::vector<double> ta, tb;
    for (int run = 0; run < runs; ++run) {
        ta.push_back(ms_of(a));
        tb.push_back(ms_of(b));
    }
    return {fastest(ta), fastest(tb)};
}

// What the window's bitmap is made from: the colour and the alpha of each pixel in two planes.
std::vector<std::uint8_t> picture_pixels(const Image& rgba) {
    const std::size_t pixels = std::size_t(rgba.width()) * std::size_t(rgba.height());
    std::vector<std::uint8_t> planes(pixels * 4);
    const std::uint8_t* src = rgba.data();
    std::uint8_t* rgb = planes.data();
    std::uint8_t* alpha = planes.data() + pixels * 3;
    for (std::size_t i = 0; i < pixels; ++i, src += 4) {
        std::memcpy(rgb + 3 * i, src, 3);
        alpha[i] = src[3];
    }
    return planes;
}

std::span<const std::uint8_t> as_bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The RGBA texture of a painting and its RGB and palette copies, written once beside it.
std::vector<fs::path> textures_of(const fs::path& dir) {
    const fs::path rgba = dir / "painting.png";
    std::vector<fs::path> list = {rgba};
    for (const auto& [format, name] : {std::pair{PixelFormat::RGB, "texture-rgb.png"},
                                       std::pair{PixelFormat::Palette, "texture-palette.png"}}) {
        const fs::path copy = dir / name;
        if (!fs::exists(copy) || fs::last_write_time(copy) < fs::last_write_time(rgba)) {
            std::printf("writing %s\n", files::to_utf8(copy).c_str());
            std::fflush(stdout);
            write_png(copy, fixtures::convert_to(read_png(rgba).to_rgba(), format),
                      PngCompression::fast);
        }
        list.push_back(copy);
    }
    return list;
}

double reading(const std::vector<fs::path>& dirs, int runs) {
    std::printf("\nreading textures from memory, fastest of %d runs, CPU times in ms\n", runs);
    std::printf("%-34s %9s %7s | %8s %8s %6s\n", "texture", "size", "MiB", "libspng", "ours",
                "speed");
    double worst = 1e9;
    for (const fs::path& dir : dirs) {
        for (const fs::path& file : textures_of(dir)) {
            const std::string bytes = files::read_file(file);
            const std::string name = dir.filename().string() + "/" + file.filename().string();
            Image theirs, ours;
            const auto [spng, own] = race(
                runs, [&] { theirs = decode_png(as_bytes(bytes), name, PngReader::libspng); },
                [&] { ours = decode_png(as_bytes(bytes), name, PngReader::own); });
            if (ours != theirs) throw std::runtime_error(name + ": the readers differ");
            const std::string size =
                std::to_string(ours.width()) + "x" + std::to_string(ours.height());
            std::printf("%-34s %9s %7.1f | %8.1f %8.1f %6.2f\n", name.c_str(), size.c_str(),
                        bytes.size() / 1048576.0, spng, own, spng / own);
            worst = std::min(worst, spng / own);
        }
    }
    return worst;
}

// The restore as it was: the texture through libspng, then the same mesh, cut and paste.
Image baseline_restore(const fs::path& mesh, const fs::path& texture) {
    const std::string bytes = files::read_file(texture);
    auto decoded = std::make_shared<const Image>(
        decode_png(as_bytes(bytes), files::to_utf8(texture), PngReader::libspng));
    return bench::parse_and_paste(mesh, std::move(decoded));
}

struct PreviewFigures {
    double preview = 0, refit = 0;
};

PreviewFigures preview(const std::vector<fs::path>& dirs, int runs) {
    std::printf(
        "\npreview of a painting in %dx%d (restore, fit, the picture's pixels), fastest of %d\n"
        "runs, and a re-fit of the kept painting into %dx%d, fastest of %d, CPU times in ms\n",
        view_w, view_h, runs, resized_w, resized_h, 3 * runs);
    std::printf("%-8s %9s | %8s %8s %6s | %8s %8s %6s\n", "painting", "canvas", "before", "now",
                "ratio", "re-fit", "re-read", "ratio");
    PreviewFigures worst;
    for (const fs::path& dir : dirs) {
        const fs::path mesh = dir / "painting-mesh.obj", texture = dir / "painting.png";
        std::vector<std::uint8_t> before, now;
        Image kept;
        const auto [old_ms, new_ms] = race(
            runs,
            [&] {
                const Image painting = baseline_restore(mesh, texture);
                before = picture_pixels(bench::baseline_fit(painting, view_w, view_h).image);
            },
            [&] {
                kept = ImageWork::velmora_paint_restore(mesh, texture);
                now = picture_pixels(ImageWork::pic_size_transform(kept, view_w, view_h).image);
            });
        if (before != now) throw std::runtime_error(dir.string() + ": the previews differ");
        // A re-fit takes a few ms, where one busy moment of the machine weighs heavily: like the
        // reading, it gets more runs, so that the fastest is one the machine left alone.
        std::vector<std::uint8_t> refitted;
        const auto [refit_ms, read_ms] = race(
            3 * runs,
            [&] {
                refitted =
                    picture_pixels(ImageWork::pic_size_transform(kept, resized_w, resized_h).image);
            },
            [&] {
                if (read_png(texture).empty()) throw std::runtime_error("an empty texture");
            });
        const std::string canvas =
            std::to_string(kept.width()) + "x" + std::to_string(kept.height());
        std::printf("%-8s %9s | %8.1f %8.1f %6.3f | %8.1f %8.1f %6.3f\n",
                    dir.filename().string().c_str(), canvas.c_str(), old_ms, new_ms,
                    new_ms / old_ms, refit_ms, read_ms, refit_ms / read_ms);
        worst.preview = std::max(worst.preview, new_ms / old_ms);
        worst.refit = std::max(worst.refit, refit_ms / read_ms);
    }
    return worst;
}

int run(const fs::path& root, int runs, const fs::path& art) {
    std::vector<fs::path> all, large;
    for (const auto& p : bench::bench_paintings()) {
        all.push_back(root / p.name);
        if (p.options.texture_size == 4096) large.push_back(root / p.name);
    }
    if (!art.empty()) {
        for (const auto& p : bench::art_paintings()) {
            all.push_back(art / p.name);
            if (p.texture_size == 4096) large.push_back(art / p.name);
        }
    }
    // Reading is quick: more runs, so that the fastest of each is one the machine left alone.
    const double read_speed = reading(all, 3 * runs);
    const PreviewFigures figures = preview(large, runs);
    std::printf("\n");
    verdict("reading: libspng time / ours", read_speed, 1.8, true);
    verdict("preview of a 4096 painting: now / before", figures.preview, 0.6, false);
    verdict("re-fit of the kept painting / new read", figures.refit, 0.2, false);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 0;
    if (argc == 3 || argc == 4) {
        std::from_chars(argv[2], argv[2] + std::char_traits<char>::length(argv[2]), runs);
    }
    if (runs < 1) {
        std::fputs("usage: kestrune-preview-bench DIR RUNS [ART_DIR]\n", stderr);
        return 2;
    }
    try {
        return run(fs::path(argv[1]), runs, argc == 4 ? fs::path(argv[3]) : fs::path());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrune-preview-bench: %s\n", e.what());
        return 1;
    }
}
