// The PNG writer benchmark: our writer's two modes against libspng at zlib level 6 on the
// restored paintings of the restore benchmark, time (filtering included) and size, and the same
// on the painted-art set when it is there.
//   DIR RUNS [ART_DIR]   reads DIR/<painting>/expected.png (and ART_DIR/<painting>/expected.png),
//                        encodes each RUNS times with every encoder in turn, and prints the
//                        medians and the ratios against the goals of each set
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "art_paintings.h"
#include "bench_paintings.h"
#include "platform/png_codec.h"
#include "platform/png_writer.h"
#include "reference_png.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using Bytes = std::vector<std::uint8_t>;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Encoder {
    const char* name;
    std::function<Bytes(const Image&)> encode;
};

struct Result {
    double ms = 0;
    double bytes = 0;
};

// Every encoder once a run, in turn, so that a busy moment of the machine hits all alike.
std::vector<Result> measure(const Image& image, const std::vector<Encoder>& encoders, int runs) {
    std::vector<std::vector<double>> times(encoders.size());
    std::vector<Result> results(encoders.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t e = 0; e < encoders.size(); ++e) {
            const auto start = std::chrono::steady_clock::now();
            const Bytes file = encoders[e].encode(image);
            times[e].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            if (decode_png(file, encoders[e].name) != image) {
                throw std::runtime_error(std::string(encoders[e].name) + " changed a pixel");
            }
            results[e].bytes = static_cast<double>(file.size());
        }
    }
    for (std::size_t e = 0; e < encoders.size(); ++e) results[e].ms = median(times[e]);
    return results;
}

void verdict(const char* what, double worst, double goal, bool at_least) {
    const bool met = at_least ? worst >= goal : worst <= goal;
    std::printf("%-36s worst %.3f   goal %s %.2f   %s\n", what, worst, at_least ? ">=" : "<=", goal,
                met ? "met" : "MISSED");
}

struct Goals {
    double small_speed, small_size, fast_speed, fast_size;
};

void table(const char* title, const fs::path& root, const std::vector<std::string>& names, int runs,
           const Goals& goals) {
    const std::vector<Encoder> encoders = {
        {"libspng zlib-6", [](const Image& i) { return bench::libspng_png(i); }},
        {"small", [](const Image& i) { return png::encode(i, PngCompression::small); }},
        {"fast", [](const Image& i) { return png::encode(i, PngCompression::fast); }},
    };
    std::printf("\nPNG encoding of %s, medians of %d runs, times in ms\n", title, runs);
    std::printf("%-8s %9s | %8s %8s %8s | %6s %6s | %6s %6s\n", "painting", "canvas", "zlib-6",
                "small", "fast", "speed", "size", "speed", "size");
    double small_speed = 1e9, fast_speed = 1e9, small_size = 0, fast_size = 0;
    for (const std::string& name : names) {
        const Image image = read_png(root / name / "expected.png");
        const std::vector<Result> r = measure(image, encoders, runs);
        const std::string canvas =
            std::to_string(image.width()) + "x" + std::to_string(image.height());
        std::printf("%-8s %9s | %8.1f %8.1f %8.1f | %6.2f %6.3f | %6.2f %6.3f\n", name.c_str(),
                    canvas.c_str(), r[0].ms, r[1].ms, r[2].ms, r[0].ms / r[1].ms,
                    r[1].bytes / r[0].bytes, r[0].ms / r[2].ms, r[2].bytes / r[0].bytes);
        small_speed = std::min(small_speed, r[0].ms / r[1].ms);
        fast_speed = std::min(fast_speed, r[0].ms / r[2].ms);
        small_size = std::max(small_size, r[1].bytes / r[0].bytes);
        fast_size = std::max(fast_size, r[2].bytes / r[0].bytes);
    }
    std::printf(
        "\nspeed = zlib-6 time / ours (throughput ratio, filtering included, one core);\n"
        "size = our bytes / zlib-6 bytes; first pair \"small\", second pair \"fast\"\n\n");
    verdict("small: throughput / zlib-6", small_speed, goals.small_speed, true);
    verdict("small: size / zlib-6", small_size, goals.small_size, false);
    verdict("fast: throughput / zlib-6", fast_speed, goals.fast_speed, true);
    verdict("fast: size / zlib-6", fast_size, goals.fast_size, false);
}

int run(const fs::path& root, int runs, const fs::path& art) {
    std::vector<std::string> names;
    for (const auto& painting : bench::bench_paintings()) names.emplace_back(painting.name);
    table("the restored paintings", root, names, runs, {1.2, 1.00, 4.0, 1.07});
    if (!art.empty()) {
        names.clear();
        for (const auto& painting : bench::art_paintings()) names.emplace_back(painting.name);
        table("the painted-art set", art, names, runs, {1.3, 1.00, 4.0, 1.06});
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 0;
    if (argc == 3 || argc == 4)
        std::from_chars(argv[2], argv[2] + std::char_traits<char>::length(argv[2]), runs);
    if (runs < 1) {
        std::fputs("usage: kestrune-encode-bench DIR RUNS [ART_DIR]\n", stderr);
        return 2;
    }
    try {
        return run(fs::path(argv[1]), runs, argc == 4 ? fs::path(argv[3]) : fs::path());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrune-encode-bench: %s\n", e.what());
        return 1;
    }
}
