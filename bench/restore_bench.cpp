// The restore benchmark (Linux): generates realistic paintings, then compares the restore with
// its floor (decoding the texture plus encoding the result), the output size with the usual PNG
// writer's, and a restore's peak memory with the texture and canvas it must hold.
//   generate DIR             writes the paintings under DIR (kept while their settings match)
//   generate-art SET ART DIR     the art set SET (art_paintings.h) from the PNG files under ART
//   names                    prints the paintings' names
//   peak DIR/NAME            one restore, then this process's peak resident size in KiB
//   measure DIR RUNS [NAME=PEAK_KIB ...]   times everything and prints the table; the medians
//                                          also go to DIR/engine-figures.txt
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "art_paintings.h"
#include "bench_paintings.h"
#include "image/png_codec.h"
#include "mesh_paste.h"
#include "painting_fixture.h"
#include "platform/files.h"
#include "reference_png.h"
#include "static_classes/image_deal.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using namespace kestrune::fixtures;

using bench::bench_paintings;
using bench::BenchPainting;
using bench::parse_and_paste;

// Runs one subcommand per process. Generating leaves a directory per painting with its texture,
// mesh and a settings stamp, and measuring reads these back, so it has to come second. Peak memory
// is taken by separate runs of the program, whose printed numbers are passed to the measuring run
// as NAME=KIB arguments. That run fills one Row per painting with medians and sizes, then writes
// the figures file, the table and the verdicts from those rows.
std::string describe(const PaintingOptions& o) {
    return std::to_string(o.width) + "x" + std::to_string(o.height) + " pieces " +
           std::to_string(o.pieces) + " texture " + std::to_string(o.texture_size) + " seed " +
           std::to_string(o.seed) + (o.noise ? " noise" : " clear") + ", generator 1\n";
}

fs::path texture_of(const fs::path& dir) {
    return dir / "painting.png";
}
fs::path mesh_of(const fs::path& dir) {
    return dir / "painting-mesh.obj";
}

// This is the process's high-water mark and never falls when memory is freed, so a figure for one
// restore needs a process that does nothing else.
long peak_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // KiB on Linux
}

void generate(const fs::path& root) {
    for (const BenchPainting& entry : bench_paintings()) {
        const fs::path dir = root / entry.name;
        // The stamp holds the options as text and is compared whole. A change to any printed
        // option, or to the generator number in it, makes the kept painting be generated again.
        const std::string stamp = describe(entry.options);
        if (fs::exists(texture_of(dir)) && fs::exists(mesh_of(dir)) &&
            fs::exists(dir / "settings.txt") && files::read_file(dir / "settings.txt") == stamp) {
            continue;
        }
        std::printf("generating %s: %s", entry.name, stamp.c_str());
        // Without the flush, redirected output could hold this line back until long after the slow
        // work it announces.
        std::fflush(stdout);
        const Painting painting = make_painting(entry.options);
        write_painting(painting, dir);
        // Written last, so a first generation that stops halfway leaves no stamp and is done again
        // next time.
        files::write_atomic(dir / "settings.txt", std::string_view(stamp));
    }
}

// Wall-clock time, so waiting for the disk counts as well. The steady clock is not moved by
// changes to the system time.
double ms_of(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Sorts its own copy, leaving the caller's order alone. An even count averages the middle two: 3,
// 9, 5, 7 gives (5 + 7) / 2 = 6. The list must not be empty, which run() ensures by refusing fewer
// than one run.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One painting's line in the table. Times are medians in ms, and a peak_mib of 0 means that no
// peak was passed in.
struct Row {
    std::string name;
    int tex_w = 0, tex_h = 0, canvas_w = 0, canvas_h = 0;
    std::size_t rects = 0;
    double decode = 0, paste = 0, encode = 0, restore = 0, floor = 0;
    double out_kib = 0, ref_kib = 0;
    double peak_mib = 0, held_mib = 0;
};

// Each round times decoding, pasting and encoding separately, then the whole restore from files to
// file. The directory must already hold the texture, the mesh and expected.png.
Row measure_one(const fs::path& dir, const std::string& name, int runs, long peak) {
    Row row;
    row.name = name;
    const fs::path tex = texture_of(dir), mesh = mesh_of(dir);
    const fs::path floor_out = dir / "floor.png", restore_out = dir / "restored.png";
    std::vector<double> decode, paste, encode, floor, restore;
    for (int run = -1; run < runs; ++run) {  // run -1 warms the caches and checks the result
        std::shared_ptr<const Image> texture;
        const double d = ms_of([&] { texture = std::make_shared<const Image>(read_png(tex)); });
        Image canvas;
        const double p = ms_of([&] { canvas = parse_and_paste(mesh, texture); });
        row.tex_w = texture->width(), row.tex_h = texture->height();
        row.canvas_w = canvas.width(), row.canvas_h = canvas.height();
        // Drops this reference to the texture once its size is noted, as the encoding below needs
        // only the canvas.
        texture.reset();
        // The extra round's times are thrown away. Its canvas must equal both the stored picture
        // and what the restore itself returns, otherwise the timings would describe different
        // work. The reference size is also taken here, once, since it depends only on the canvas.
        if (run < 0) {
            if (canvas != read_png(dir / "expected.png") ||
                canvas != ImageWork::velmora_paint_restore(mesh, tex)) {
                throw std::runtime_error(name + ": the restore differs from expected.png");
            }
            row.ref_kib = double(bench::reference_png(canvas).size()) / 1024;
            continue;
        }
        const double e = ms_of([&] { write_png(floor_out, canvas); });
        // Lets go of the canvas's pixels so that the timed restore does not run with a second
        // canvas held beside its own.
        canvas = Image();
        const double r = ms_of([&] { ImageWork::restore_tool_one(mesh, tex, restore_out); });
        decode.push_back(d), paste.push_back(p), encode.push_back(e);
        // The floor is summed per round before its median is taken, which can differ from adding
        // the medians. Rounds of 10 + 1, 11 + 9 and 12 + 2 give 11, 20 and 14, so 14, while the
        // medians add up to 11 + 2 = 13.
        floor.push_back(d + e), restore.push_back(r);
    }
    // The last round's file is measured and left in place; only floor.png is removed.
    row.out_kib = double(fs::file_size(restore_out)) / 1024;
    const std::string text = files::read_file(mesh);
    // The newline in the pattern ties the match to the start of a line, so only OBJ face records
    // count. Six of them make three rectangles.
    for (std::size_t at = text.find("\nf "); at != std::string::npos;
         at = text.find("\nf ", at + 1)) {
        ++row.rects;
    }
    row.rects /= 2;  // two faces a rectangle
    row.decode = median(decode);
    row.paste = median(paste);
    row.encode = median(encode);
    row.floor = median(floor);
    row.restore = median(restore);
    // Four bytes a pixel, multiplied as doubles so that large sides cannot overflow an int. A
    // 4096x4096 texture with a 2048x2048 canvas gives 83886080 bytes, or 80 MiB.
    const double rgba = 4.0 * (double(row.tex_w) * row.tex_h + double(row.canvas_w) * row.canvas_h);
    row.held_mib = rgba / (1 << 20);
    row.peak_mib = peak > 0 ? peak / 1024.0 : 0;
    fs::remove(floor_out);
    return row;
}

// Compares the unrounded value, so 1.1004 prints as 1.100 and still misses a goal of 1.10.
void verdict(const char* what, double worst, double goal) {
    std::printf("%-34s worst %.3f   goal <= %.2f   %s\n", what, worst, goal,
                worst <= goal ? "met" : "MISSED");
}

int measure(const fs::path& root, int runs, const std::map<std::string, long>& peaks) {
    // Read before any painting is loaded, as it stands for an idle process in the note under the
    // table.
    const long baseline = peak_kib();
    std::vector<Row> rows;
    for (const BenchPainting& entry : bench_paintings()) {
        const auto peak = peaks.find(entry.name);
        rows.push_back(measure_one(root / entry.name, entry.name, runs,
                                   peak == peaks.end() ? 0 : peak->second));
    }
    // For the batch benchmark, which compares its time a painting with these.
    std::string figures;
    for (const Row& r : rows) {
        // One line per painting, separated by spaces: name, restore ms, floor ms, peak MiB. The
        // reader depends on this order.
        figures += r.name + " " + std::to_string(r.restore) + " " + std::to_string(r.floor) + " " +
                   std::to_string(r.peak_mib) + "\n";
    }
    files::write_atomic(root / "engine-figures.txt", std::string_view(figures));

    std::printf("\nmedians of %d runs, times in ms\n", runs);
    std::printf("%-8s %9s %9s %5s | %6s %6s %6s %7s %7s %5s | %7s %7s %5s | %6s %6s %5s\n",
                "painting", "texture", "canvas", "rects", "decode", "paste", "encode", "restore",
                "floor", "ratio", "out KiB", "ref KiB", "ratio", "peak M", "held M", "ratio");
    double worst_time = 0, worst_size = 0, worst_peak = 0;
    for (const Row& r : rows) {
        const std::string tex = std::to_string(r.tex_w) + "x" + std::to_string(r.tex_h);
        const std::string canvas = std::to_string(r.canvas_w) + "x" + std::to_string(r.canvas_h);
        // With decode 40, encode 60 and restore 105 ms the ratio is 1.05: all that the restore
        // adds to its floor is 5 %.
        const double time_ratio = r.restore / r.floor;
        const double size_ratio = r.out_kib / r.ref_kib;
        const double peak_ratio = r.peak_mib / r.held_mib;
        std::printf(
            "%-8s %9s %9s %5zu | %6.1f %6.1f %6.1f %7.1f %7.1f %5.3f | %7.0f %7.0f %5.3f | %6.1f "
            "%6.1f %5.3f\n",
            r.name.c_str(), tex.c_str(), canvas.c_str(), r.rects, r.decode, r.paste, r.encode,
            r.restore, r.floor, time_ratio, r.out_kib, r.ref_kib, size_ratio, r.peak_mib,
            r.held_mib, peak_ratio);
        // Each goal is judged by its worst painting, so a good average cannot hide one bad case.
        worst_time = std::max(worst_time, time_ratio);
        worst_size = std::max(worst_size, size_ratio);
        worst_peak = std::max(worst_peak, peak_ratio);
    }
    std::printf(
        "\npaste = mesh read, canvas made, pieces cut and pasted; floor = decode + encode\n");
    std::printf(
        "ref = zlib level 6, libpng-style adaptive filtering; held = texture + canvas as "
        "RGBA; peak = ru_maxrss of a process doing one restore (an idle one: %.1f M)\n\n",
        baseline / 1024.0);
    verdict("restore / floor", worst_time, 1.10);
    verdict("output size / level-6 reference", worst_size, 1.02);
    if (peaks.empty()) {
        std::printf("peak memory: not measured\n");
    } else {
        verdict("peak memory / (texture + canvas)", worst_peak, 1.20);
    }
    // A missed goal is only printed and does not change the exit status.
    return 0;
}

int usage() {
    std::fputs(
        "usage: kestrune-restore-bench generate DIR | generate-art SET ART DIR | names |\n"
        "                              peak DIR/NAME |\n"
        "                              measure DIR RUNS [NAME=PEAK_KIB ...]\n",
        stderr);
    return 2;
}

// Chooses by the number of arguments as well as the name, so a known command with the wrong count
// falls through to the usage text and status 2.
int run(const std::vector<std::string_view>& args) {
    if (args.size() == 2 && args[0] == "generate") {
        generate(fs::path(args[1]));
    } else if (args.size() == 4 && args[0] == "generate-art") {
        bench::generate_art(bench::art_set(args[1]), fs::path(args[2]), fs::path(args[3]));
    } else if (args.size() == 1 && args[0] == "names") {
        for (const BenchPainting& entry : bench_paintings()) std::printf("%s\n", entry.name);
    } else if (args.size() == 2 && args[0] == "peak") {
        const fs::path dir(args[1]);
        // Writes a real output file, so that encoding is part of the measured peak, and removes it
        // afterwards.
        ImageWork::restore_tool_one(mesh_of(dir), texture_of(dir), dir / "peak.png");
        fs::remove(dir / "peak.png");
        std::printf("%ld\n", peak_kib());
    } else if (args.size() >= 3 && args[0] == "measure") {
        int runs = 0;
        std::from_chars(args[2].data(), args[2].data() + args[2].size(), runs);
        // runs stays 0 when the text does not start with a number, so that case ends here too.
        if (runs < 1) return usage();
        std::map<std::string, long> peaks;
        for (std::size_t i = 3; i < args.size(); ++i) {
            const std::size_t eq = args[i].find('=');
            if (eq == std::string_view::npos) return usage();
            long kib = 0;
            // Reads from just after the equals sign: in "name=1234" that sign is at 4 and the
            // digits start at 5. If a name is given twice, the later value replaces the earlier
            // one.
            std::from_chars(args[i].data() + eq + 1, args[i].data() + args[i].size(), kib);
            peaks[std::string(args[i].substr(0, eq))] = kib;
        }
        return measure(fs::path(args[1]), runs, peaks);
    } else {
        return usage();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Skips the program's name, so args[0] is the subcommand. The views point into argv, which
        // lives as long as the process.
        return run(std::vector<std::string_view>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        // Failures thrown anywhere below, such as a restore that differs from its expected
        // picture, end here with status 1, apart from the 2 of wrong usage.
        std::fprintf(stderr, "kestrune-restore-bench: %s\n", e.what());
        return 1;
    }
}
