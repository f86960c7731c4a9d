// The memory benchmark of the batch export (Linux): paintings whose meshes ask for the largest
// canvas, 16384 x 16384, from 2x2 textures (a few hundred bytes of input each), exported by
// `kestrune-cli export --jobs 4` as a user runs it. Its peak resident size against the memory
// budget the worker schedules by, and the footprint it counts for each painting.
//   DIR CLI [PAINTINGS]   writes the inputs into DIR/in, exports into DIR/out (removed after)
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "image/png_codec.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "static_classes/restore_footprint.h"
#include "structs_classes/per_info.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;

constexpr int side = max_image_side;
constexpr double mib = 1024.0 * 1024.0;

std::string canvas_mesh() {
    const std::string corner = std::to_string(side);
    return "v -0 0 0\nv -2 0 0\nv -0 2 0\nv -" + corner + " " + corner +
           " 0\nvt 0.0 0.0\nvt 0.5 0.0\nvt 0.0 0.5\nvt 0.5 0.5\nf 1/1/1 2/2/2 3/3/3\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DIR CLI [PAINTINGS]\n", argv[0]);
        return 2;
    }
    const fs::path dir = argv[1];
    const std::string cli = argv[2];
    const int count = argc > 3 ? std::atoi(argv[3]) : 6;
    const fs::path in = dir / "in";
    const fs::path out = dir / "out";
    fs::remove_all(out);
    fs::create_directories(in);
    PerInfo probe("p0", "p0");
    for (int i = 0; i < count; ++i) {
        const std::string name = "p" + std::to_string(i);
        write_png(in / (name + ".png"), Image(2, 2, PixelFormat::RGBA));
        std::ofstream(in / (name + "-mesh.obj"), std::ios::binary) << canvas_mesh();
    }
    probe.set_tex_path(files::to_utf8(in / "p0.png"));
    probe.set_mesh_path(files::to_utf8(in / "p0-mesh.obj"));
    const RestoreFootprint footprint = restore_footprint(probe);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid =
        fixtures::start_process({cli, "export", files::to_utf8(out), files::to_utf8(in), "--jobs",
                                 "4", "--compression", "fast"},
                                dir / "export.out", dir / "export.err");
    if (pid < 0) {
        std::fprintf(stderr, "cannot start %s\n", cli.c_str());
        return 1;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(out);

    const double peak = usage.ru_maxrss / 1024.0;  // KiB on Linux
    const double budget = memory::work_budget() / mib;
    std::printf("\nLargest canvases (%d x %d) from 2x2 textures: export --jobs 4\n", side, side);
    std::printf("%d paintings in %.1f s, exit status %d\n", count, seconds,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::printf("footprint counted a painting: %.0f MiB; budget: %.0f MiB (%.1f at a time)\n",
                footprint.bytes / mib, budget, budget / (footprint.bytes / mib));
    std::printf("peak resident: %.0f MiB; peak / budget: %.2f (goal: at most 1)\n", peak,
                peak / budget);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
