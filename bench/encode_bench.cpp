// The PNG writer benchmark: our writer's two modes against libspng at zlib level 6 on the
// restored paintings of the restore benchmark, time (filtering included) and size.
//   DIR RUNS   reads DIR/<painting>/expected.png, encodes each RUNS times with every encoder
//              in turn, and prints the medians and the ratios against the goals
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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

int run(const fs::path& root, int runs) {
    const std::vector<Encoder> encoders = {
        {"libspng zlib-6", [](const Image& i) { return bench::libspng_png(i); }},
        {"small", [](const Image& i) { return png::encode(i, PngCompression::small); }},
        {"fast", [](const Image& i) { return png::encode(i, PngCompression::fast); }},
    };
    std::printf("\nPNG encoding of the restored paintings, medians of %d runs, times in ms\n",
                runs);
    std::printf("%-8s %9s | %8s %8s %8s | %6s %6s | %6s %6s\n", "painting", "canvas", "zlib-6",
                "small", "fast", "speed", "size", "speed", "size");
    double small_speed = 1e9, fast_speed = 1e9, small_size = 0, fast_size = 0;
    for (const auto& painting : bench::bench_paintings()) {
        const Image image = read_png(root / painting.name / "expected.png");
        const std::vector<Result> r = measure(image, encoders, runs);
        const std::string canvas =
            std::to_string(image.width()) + "x" + std::to_string(image.height());
        std::printf("%-8s %9s | %8.1f %8.1f %8.1f | %6.2f %6.3f | %6.2f %6.3f\n", painting.name,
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
    verdict("small: throughput / zlib-6", small_speed, 1.2, true);
    verdict("small: size / zlib-6", small_size, 1.00, false);
    verdict("fast: throughput / zlib-6", fast_speed, 4.0, true);
    verdict("fast: size / zlib-6", fast_size, 1.07, false);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 0;
    if (argc == 3)
        std::from_chars(argv[2], argv[2] + std::char_traits<char>::length(argv[2]), runs);
    if (runs < 1) {
        std::fputs("usage: kestrune-encode-bench DIR RUNS\n", stderr);
        return 2;
    }
    try {
        return run(fs::path(argv[1]), runs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrune-encode-bench: %s\n", e.what());
        return 1;
    }
}
