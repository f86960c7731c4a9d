// The PNG writer benchmark: our writer's two modes against zlib level 6 over the same filtered
// rows, time (filtering included, one core) and size, on the restored paintings of the restore
// benchmark and on every art set that is there, each set apart.
//   DIR RUNS [SET=ART_DIR ...]   reads DIR/<painting>/expected.png (and ART_DIR/<painting>/
//                                expected.png for the art set SET), encodes each RUNS times with
//                                every encoder in turn, and prints the medians and, per set and
//                                mode, the worst and median ratios against the goals
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "art_paintings.h"
#include "bench_paintings.h"
#include "image/png_codec.h"
#include "image/png_writer.h"
#include "reference_png.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using Bytes = std::vector<std::uint8_t>;

// Takes a copy, so the caller's samples keep their order. An even count averages the two middle
// values: 3, 1, 2, 10 sorts to 1, 2, 3, 10 and gives 2.5. At least one value is required, since an
// empty vector has no middle to read.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The name labels both the decode and the error when an encoder fails its check in measure.
struct Encoder {
    const char* name;
    std::function<Bytes(const Image&)> encode;
};

// One encoder's outcome on one painting. The byte count is a double so that the size ratios divide
// without integer truncation.
struct Result {
    double ms = 0;
    double bytes = 0;
};

// Every encoder once a run, in turn, so that a busy moment of the machine hits all alike.
std::vector<Result> measure(const Image& image, const std::vector<Encoder>& encoders, int runs) {
    // One list of samples for each encoder, in the order of the encoders, as are the results.
    std::vector<std::vector<double>> times(encoders.size());
    std::vector<Result> results(encoders.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t e = 0; e < encoders.size(); ++e) {
            const auto start = std::chrono::steady_clock::now();
            // The file is kept in a variable because its size and its decoded pixels are needed
            // after the clock is read.
            const Bytes file = encoders[e].encode(image);
            times[e].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            // The check comes after the sample is stored, so decoding is not timed, and it runs in
            // the first round only. A mismatch throws, which ends the whole benchmark instead of
            // printing figures for a lossy encoder.
            if (run == 0 && decode_png(file, encoders[e].name) != image) {
                throw std::runtime_error(std::string(encoders[e].name) + " changed a pixel");
            }
            // Overwritten in every round, so the size of the last run is the one reported.
            results[e].bytes = static_cast<double>(file.size());
        }
    }
    for (std::size_t e = 0; e < encoders.size(); ++e) results[e].ms = median(times[e]);
    return results;
}

// The ratios of one mode against zlib-6 over a set's paintings.
struct Ratios {
    // One entry a painting in each. A smaller size ratio is better, a larger speed ratio is
    // better.
    std::vector<double> size, speed;
};

// Sizes are upper limits and speeds lower limits: a fast_size of 1.05 lets the file be 5% larger
// than zlib-6's.
struct Goals {
    double small_size = 1.00, small_speed = 1.3, fast_size = 1.05, fast_speed = 5.0;
};

struct SetSummary {
    std::string name;
    Ratios small, fast;
};

// Measures one set, printing a row as each painting finishes, and returns the ratios for the final
// summary.
SetSummary table(const std::string& name, const char* title, const fs::path& root,
                 const std::vector<std::string>& paintings, int runs) {
    // The order matters: below, r[0] is the zlib-6 baseline, r[1] small and r[2] fast, and the
    // printed columns follow it.
    const std::vector<Encoder> encoders = {
        {"zlib-6", [](const Image& i) { return bench::zlib6_png(i); }},
        {"small", [](const Image& i) { return png::encode(i, PngCompression::small); }},
        {"fast", [](const Image& i) { return png::encode(i, PngCompression::fast); }},
    };
    std::printf("\nPNG encoding of the %s set (%s), medians of %d runs, times in ms\n",
                name.c_str(), title, runs);
    std::printf("%-8s %9s | %8s %8s %8s | %6s %6s | %6s %6s\n", "painting", "canvas", "zlib-6",
                "small", "fast", "speed", "size", "speed", "size");
    SetSummary summary{name, {}, {}};
    for (const std::string& painting : paintings) {
        // Read and converted once, outside the timing, so that all three encoders get the same
        // RGBA image.
        const Image image = read_png(root / painting / "expected.png").to_rgba();
        const std::vector<Result> r = measure(image, encoders, runs);
        const std::string canvas =
            std::to_string(image.width()) + "x" + std::to_string(image.height());
        std::printf("%-8s %9s | %8.1f %8.1f %8.1f | %6.2f %6.3f | %6.2f %6.3f\n", painting.c_str(),
                    canvas.c_str(), r[0].ms, r[1].ms, r[2].ms, r[0].ms / r[1].ms,
                    r[1].bytes / r[0].bytes, r[0].ms / r[2].ms, r[2].bytes / r[0].bytes);
        // Shows the row before the next painting's long measurement, even when the output goes to
        // a pipe.
        std::fflush(stdout);
        // With 200 ms for zlib-6 and 100 ms for small the speed is 2.0; with 1,000,000 and 950,000
        // bytes the size is 0.95.
        summary.small.speed.push_back(r[0].ms / r[1].ms);
        summary.small.size.push_back(r[1].bytes / r[0].bytes);
        summary.fast.speed.push_back(r[0].ms / r[2].ms);
        summary.fast.size.push_back(r[2].bytes / r[0].bytes);
    }
    return summary;
}

// The worst painting decides, the largest size and the smallest speed; the medians are only shown.
// The comparison uses unrounded values, so a size of 1.0502 prints as 1.050 and still misses a
// goal of 1.05. Both lists need at least one entry.
void verdict_line(const std::string& set, const char* mode, const Ratios& r, double size_goal,
                  double speed_goal) {
    const double worst_size = *std::max_element(r.size.begin(), r.size.end());
    const double worst_speed = *std::min_element(r.speed.begin(), r.speed.end());
    std::printf("%-11s %-5s | %6.3f %6.3f  <= %.2f %-6s | %6.2f %6.2f  >= %.1f %-6s\n", set.c_str(),
                mode, worst_size, median(r.size), size_goal,
                worst_size <= size_goal ? "met" : "MISSED", worst_speed, median(r.speed),
                speed_goal, worst_speed >= speed_goal ? "met" : "MISSED");
}

void summary_table(const std::vector<SetSummary>& sets, const Goals& goals) {
    std::printf(
        "\nsize = our bytes / zlib-6's, speed = zlib-6's time / ours (one core, filtering\n"
        "included), zlib-6 = zlib level 6, Z_FILTERED, over our own filtered rows\n\n");
    std::printf("%-11s %-5s | %6s %6s  %-11s | %6s %6s  %-10s\n", "set", "mode", "size", "", "goal",
                "speed", "", "goal");
    std::printf("%-11s %-5s | %6s %6s  %-11s | %6s %6s  %-10s\n", "", "", "worst", "median", "",
                "worst", "median", "");
    for (const SetSummary& set : sets) {
        verdict_line(set.name, "small", set.small, goals.small_size, goals.small_speed);
        verdict_line(set.name, "fast", set.fast, goals.fast_size, goals.fast_speed);
    }
}

int run(const fs::path& root, int runs, const std::vector<std::string_view>& art) {
    std::vector<SetSummary> sets;
    std::vector<std::string> names;
    for (const auto& painting : bench::bench_paintings()) names.emplace_back(painting.name);
    sets.push_back(table("restored", "procedural paintings", root, names, runs));
    for (const std::string_view entry : art) {
        // Split at the first '=', so the folder may contain one itself: "x=a=b" is the set x in
        // the folder a=b.
        const std::size_t eq = entry.find('=');
        if (eq == std::string_view::npos)
            throw std::invalid_argument("not SET=DIR: " + std::string(entry));
        const bench::ArtSet& set = bench::art_set(entry.substr(0, eq));
        names.clear();
        for (const auto& painting : set.paintings) names.emplace_back(painting.name);
        sets.push_back(table(set.name, set.title, fs::path(entry.substr(eq + 1)), names, runs));
    }
    // Printed only once every set is measured, so an exception in a later set loses the summary
    // but not the rows already shown. A missed goal does not change the exit status.
    summary_table(sets, Goals{});
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Stays 0 when the argument is missing or does not start with a number, so the one test below
    // covers these cases as well as zero and negative counts.
    int runs = 0;
    if (argc >= 3)
        std::from_chars(argv[2], argv[2] + std::char_traits<char>::length(argv[2]), runs);
    if (runs < 1) {
        std::fputs("usage: kestrune-encode-bench DIR RUNS [SET=ART_DIR ...]\n", stderr);
        return 2;
    }
    try {
        // Getting here means argc is at least 3, so the range is valid, and empty when no art set
        // is given. The views point into argv, which outlives the call.
        return run(fs::path(argv[1]), runs, std::vector<std::string_view>(argv + 3, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrune-encode-bench: %s\n", e.what());
        return 1;
    }
}
