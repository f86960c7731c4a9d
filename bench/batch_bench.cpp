// The batch export benchmark (Linux): twenty paintings of the restore benchmark's four sizes,
// exported by `kestrune-cli export` as a user runs it, with one job and with the default (one a
// core), in both compression modes; the time a painting against the same paintings' single
// restores, their floor and a straightforward implementation's decode + zlib-6 encode, and the
// peak memory against the restore benchmark's.
//   generate DIR                 writes DIR/Texture2D and DIR/Mesh (kept while they match)
//   run DIR CLI OUT FIGURES [GUI ASSETS]
//                                exports DIR into OUT (removed afterwards) and prints the
//                                comparison with FIGURES, written by the restore benchmark; with
//                                GUI (kestrune-gui-export-bench) and the shipped assets folder,
//                                also the window's export of the same folder, under Xvfb unless
//                                a display is set, against the command line's with the same jobs
//   rates CLI OUT SET=DIR ...    the paintings a second of the export of each set with --jobs 1
//                                and --jobs 2 in both modes; DIR holds Texture2D and Mesh, or
//                                one folder a painting with painting.png and painting-mesh.obj
//                                (an art set), which is laid out as an export's input under OUT
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench_paintings.h"
#include "child_process.h"
#include "image/png_codec.h"
#include "painting_fixture.h"
#include "platform/files.h"
#include "reference_png.h"
#include "static_classes/image_deal.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;

struct BatchPainting {
    std::string name;
    const bench::BenchPainting* size;  // one of the restore benchmark's four
    fixtures::PaintingOptions options;
};

// Five characters with four paintings each, as an export names them: the default skin, a skin,
// the wedding dress and the upgrade. Each size comes five times, with seeds of its own.
std::vector<BatchPainting> batch_paintings() {
    const char* characters[] = {"aurelia", "briar", "corvina", "dawnveil", "ember"};
    const char* variants[] = {"", "_2", "_h", "_g"};
    const auto& sizes = bench::bench_paintings();
    std::vector<BatchPainting> list;
    for (const char* character : characters) {
        for (const char* variant : variants) {
            const std::size_t i = list.size();
            const auto& size = sizes[i % sizes.size()];
            BatchPainting painting{std::string(character) + variant, &size, size.options};
            painting.options.seed = 1000 + static_cast<std::uint32_t>(i);
            list.push_back(std::move(painting));
        }
    }
    return list;
}

std::string stamp_of(const std::vector<BatchPainting>& list) {
    std::string stamp = "batch generator 1\n";
    for (const auto& p : list) {
        stamp += p.name + " " + p.size->name + " seed " + std::to_string(p.options.seed) + "\n";
    }
    return stamp;
}

fs::path texture_of(const fs::path& dir, const std::string& name) {
    return dir / "Texture2D" / (name + ".png");
}
fs::path mesh_of(const fs::path& dir, const std::string& name) {
    return dir / "Mesh" / (name + "-mesh.obj");
}

void generate(const fs::path& dir) {
    const auto list = batch_paintings();
    const std::string stamp = stamp_of(list);
    const fs::path stamp_file = dir / "settings.txt";
    if (fs::exists(stamp_file) && files::read_file(stamp_file) == stamp) return;
    fs::remove_all(dir);
    fs::create_directories(dir / "Texture2D");
    fs::create_directories(dir / "Mesh");
    for (const auto& p : list) {
        std::printf("generating batch painting %s (%s)\n", p.name.c_str(), p.size->name);
        std::fflush(stdout);
        const fixtures::Painting painting = fixtures::make_painting(p.options);
        write_png(texture_of(dir, p.name), painting.texture);
        files::write_atomic(mesh_of(dir, p.name), std::string_view(painting.mesh));
    }
    files::write_atomic(stamp_file, std::string_view(stamp));
}

struct EngineFigures {
    double restore = 0;  // ms, mean over the four sizes of the median restore
    double floor = 0;
    double peak = 0;  // MiB, the largest peak of a process doing one restore (0: not measured)
};

EngineFigures read_figures(const fs::path& file) {
    std::istringstream in(files::read_file(file));
    EngineFigures sum;
    std::string name;
    double restore = 0, floor = 0, peak = 0;
    int count = 0;
    while (in >> name >> restore >> floor >> peak) {
        sum.restore += restore, sum.floor += floor;
        sum.peak = std::max(sum.peak, peak);
        ++count;
    }
    if (count == 0) throw std::runtime_error(files::to_utf8(file) + " holds no figures");
    return {sum.restore / count, sum.floor / count, sum.peak};
}

struct ChildRun {
    int status = -1;
    double seconds = 0;
    long peak_kib = 0;
};

// Runs the program in `cwd` with its output going to files, timing it and taking its rusage.
ChildRun run_child(const std::vector<std::string>& args, const fs::path& cwd,
                   const fs::path& out_file, const fs::path& err_file) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fixtures::start_process(args, out_file, err_file, cwd);
    if (pid < 0) throw std::runtime_error("cannot start " + args[0]);
    int wait_status = 0;
    rusage usage{};
    wait4(pid, &wait_status, 0, &usage);
    ChildRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    run.peak_kib = usage.ru_maxrss;  // KiB on Linux
    return run;
}

std::size_t png_count(const fs::path& dir) {
    std::size_t count = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        count += e.is_regular_file() && e.path().extension() == ".png";
    return count;
}

void verdict(const char* what, double value, double goal, bool at_least = false) {
    const bool met = at_least ? value >= goal : value <= goal;
    std::printf("%-40s %.3f   goal %s %.2f   %s\n", what, value, at_least ? ">=" : "<=", goal,
                met ? "met" : "MISSED");
}

struct Export {
    const char* compression;
    unsigned jobs;  // 0: the default
    double each_ms = 0;
    double peak_mib = 0;
};

// One export of the whole set; false when it failed.
bool export_once(Export& e, const fs::path& dir, const std::string& cli, const fs::path& out,
                 std::size_t count) {
    fs::remove_all(out);
    const fs::path log_out = out.parent_path() / "batch-stdout.txt";
    const fs::path log_err = out.parent_path() / "batch-stderr.txt";
    std::vector<std::string> args = {cli,
                                     "export",
                                     files::to_utf8(fs::absolute(out)),
                                     files::to_utf8(fs::absolute(dir)),
                                     "--group",
                                     "name",
                                     "--compression",
                                     e.compression};
    if (e.jobs > 0) args.insert(args.end(), {"--jobs", std::to_string(e.jobs)});
    // Run from the painting folder, which has no core/assets: the default settings, no names.
    const ChildRun child = run_child(args, fs::absolute(dir), log_out, log_err);
    if (child.status != 0 || png_count(out) != count) {
        std::fprintf(stderr, "the batch export failed (status %d):\n%s", child.status,
                     files::read_file(log_err).c_str());
        return false;
    }
    fs::remove_all(out);
    fs::remove(log_out);
    fs::remove(log_err);
    e.each_ms = 1000 * child.seconds / static_cast<double>(count);
    e.peak_mib = child.peak_kib / 1024.0;
    return true;
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The same paintings one at a time on one core, means a painting in ms: our single restore
// (restore and write), its floor (decode + our encode), and what a straightforward
// implementation spends: decoding the texture and encoding with libspng at zlib level 6.
struct SameSet {
    double restore = 0, floor = 0, reference = 0;
};

SameSet same_set(const fs::path& dir, const std::vector<BatchPainting>& list,
                 const fs::path& scratch) {
    SameSet sum;
    for (const auto& p : list) {
        const fs::path mesh = mesh_of(dir, p.name), texture = texture_of(dir, p.name);
        auto start = std::chrono::steady_clock::now();
        ImageWork::restore_tool_one(mesh, texture, scratch);
        sum.restore += ms_since(start);

        start = std::chrono::steady_clock::now();
        if (read_png(texture).empty()) throw std::runtime_error("an empty texture");
        const double decode = ms_since(start);
        const Image painting = ImageWork::velmora_paint_restore(mesh, texture);
        start = std::chrono::steady_clock::now();
        if (bench::libspng_png(painting).empty()) throw std::runtime_error("libspng wrote nothing");
        sum.reference += decode + ms_since(start);
        start = std::chrono::steady_clock::now();
        if (encode_png(painting).empty()) throw std::runtime_error("our writer wrote nothing");
        sum.floor += decode + ms_since(start);
    }
    fs::remove(scratch);
    const auto n = static_cast<double>(list.size());
    return {sum.restore / n, sum.floor / n, sum.reference / n};
}

struct GuiExport {
    bool measured = false;
    double each_ms = 0;
    double gui_cpu_ms = 0;  // the GUI thread's CPU time over the whole export
    unsigned jobs = 0;
};

// A program on the PATH, by its full path (the children are started without a PATH search).
std::string on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir) / name;
        if (!dir.empty() && fs::exists(candidate)) return candidate.string();
    }
    throw std::runtime_error(name + " is not on the PATH");
}

// The window's export of the folder with the default jobs and "small", right after the command
// line's with the same settings, so that both see the machine alike.
GuiExport gui_export(const std::string& driver, const fs::path& assets, const fs::path& dir,
                     const fs::path& out, std::size_t count) {
    std::vector<std::string> args;
    if (std::getenv("DISPLAY") == nullptr) {
        args = {on_path("xvfb-run"), "-a", "-s", "-screen 0 1600x1200x24", "env", "GDK_BACKEND=x11",
                "NO_AT_BRIDGE=1"};
    }
    fs::remove_all(out);
    const fs::path log_out = out.parent_path() / "gui-stdout.txt";
    const fs::path log_err = out.parent_path() / "gui-stderr.txt";
    args.insert(args.end(),
                {driver, files::to_utf8(fs::absolute(assets)), files::to_utf8(fs::absolute(dir)),
                 files::to_utf8(fs::absolute(out)), "1"});
    const ChildRun child = run_child(args, fs::absolute(dir), log_out, log_err);
    GuiExport result;
    std::size_t exported = 0;
    std::istringstream line(files::read_file(log_out));
    line >> exported >> result.each_ms >> result.gui_cpu_ms >> result.jobs;
    if (child.status != 0 || exported != count || png_count(out) != count) {
        std::fprintf(stderr, "the window's export failed (status %d):\n%s", child.status,
                     files::read_file(log_err).c_str());
        return {};
    }
    fs::remove_all(out);
    fs::remove(log_out);
    fs::remove(log_err);
    result.measured = true;
    return result;
}

int run(const fs::path& dir, const std::string& cli, const fs::path& out, const fs::path& figures,
        const std::string& gui_driver, const fs::path& assets) {
    const auto list = batch_paintings();
    const EngineFigures engine = read_figures(figures);
    std::vector<Export> exports = {{"small", 1}, {"small", 0}, {"fast", 1}, {"fast", 0}};
    for (Export& e : exports) {
        std::printf("exporting with --compression %s --jobs %s\n", e.compression,
                    e.jobs ? std::to_string(e.jobs).c_str() : "(default)");
        std::fflush(stdout);
        if (!export_once(e, dir, cli, out, list.size())) return 1;
    }
    GuiExport gui;
    Export cli_again{"small", 0};
    if (!gui_driver.empty()) {
        std::printf(
            "exporting again with --compression small --jobs (default), then the same "
            "through the window\n");
        std::fflush(stdout);
        if (!export_once(cli_again, dir, cli, out, list.size())) return 1;
        gui = gui_export(gui_driver, assets, dir, out, list.size());
        if (!gui.measured) return 1;
    }
    std::printf("timing the same paintings one at a time: restore, decode + encode\n");
    std::fflush(stdout);
    const SameSet one = same_set(dir, list, out.parent_path() / "batch-single.png");

    double held = 0;  // the largest texture + canvas as RGBA, in MiB
    for (const auto& size : bench::bench_paintings()) {
        const auto& o = size.options;
        const double pixels = double(o.texture_size) * o.texture_size + double(o.width) * o.height;
        held = std::max(held, 4 * pixels / (1 << 20));
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::printf(
        "\nbatch export: %zu paintings, the four sizes above five times each, through\n"
        "kestrune-cli export --group name (one process, from start to exit); default jobs = %u\n",
        list.size(), cores);
    std::printf("%-6s %6s | %10s %7s\n", "mode", "jobs", "ms a ptg", "peak M");
    for (const Export& e : exports) {
        std::printf("%-6s %6s | %10.0f %7.1f\n", e.compression,
                    e.jobs ? std::to_string(e.jobs).c_str() : "cores", e.each_ms, e.peak_mib);
    }
    std::printf(
        "the same paintings one at a time: single restore %.0f ms, floor (decode + encode) "
        "%.0f ms,\ndecode + libspng zlib-6 encode %.0f ms (the reference), a painting\n",
        one.restore, one.floor, one.reference);
    std::printf(
        "the largest texture + canvas as RGBA %.1f M, the largest peak of one restore above "
        "%.1f M\n\n",
        held, engine.peak);
    const Export &small1 = exports[0], &small = exports[1], &fast1 = exports[2], &fast = exports[3];
    verdict("1 job, small: a painting / restore", small1.each_ms / one.restore, 1.10);
    verdict("1 job, small: a painting / floor", small1.each_ms / one.floor, 1.10);
    verdict("small: 1 job / default jobs (speed-up)", small1.each_ms / small.each_ms, 1.8, true);
    verdict("fast: 1 job / default jobs (speed-up)", fast1.each_ms / fast.each_ms, 1.8, true);
    verdict("small, default jobs: a painting / reference", small.each_ms / one.reference, 0.40);
    verdict("fast, default jobs: a painting / reference", fast.each_ms / one.reference, 0.18);
    verdict("1 job: peak / one restore's peak", small1.peak_mib / engine.peak, 1.20);
    verdict("default jobs: peak / (jobs x one restore's)", small.peak_mib / (cores * engine.peak),
            1.20);
    if (gui.measured) {
        std::printf(
            "\nthe window's export of the same folder (small, %u jobs, the default): %.0f ms a "
            "painting\nagainst the command line's %.0f ms just before it; the GUI thread's CPU "
            "time over the export %.0f ms\n",
            gui.jobs, gui.each_ms, cli_again.each_ms, gui.gui_cpu_ms);
        verdict("window export / command line (same jobs)", gui.each_ms / cli_again.each_ms, 1.05);
    }
    return 0;
}

// An art set's paintings as an export's input: DIR/<p>/painting.png and painting-mesh.obj
// linked (or copied) to OUT/Texture2D/<p>.png and OUT/Mesh/<p>-mesh.obj.
fs::path export_input(const fs::path& dir, const fs::path& out) {
    if (fs::exists(dir / "Texture2D")) return dir;
    fs::remove_all(out);
    fs::create_directories(out / "Texture2D");
    fs::create_directories(out / "Mesh");
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!fs::exists(entry.path() / "painting.png")) continue;
        const std::string name = files::to_utf8(entry.path().filename());
        const auto link = [](const fs::path& from, const fs::path& to) {
            std::error_code error;
            fs::create_hard_link(from, to, error);
            if (error) fs::copy_file(from, to);
        };
        link(entry.path() / "painting.png", texture_of(out, name));
        link(entry.path() / "painting-mesh.obj", mesh_of(out, name));
    }
    return out;
}

int rates(const std::string& cli, const fs::path& out, const std::vector<std::string>& sets) {
    std::printf("\nbatch export per set: paintings a second through kestrune-cli export\n");
    std::printf("%-11s %5s | %6s %8s %8s\n", "set", "mode", "count", "jobs 1", "jobs 2");
    for (const std::string& entry : sets) {
        const std::size_t eq = entry.find('=');
        if (eq == std::string::npos) throw std::invalid_argument("not SET=DIR: " + entry);
        const std::string set = entry.substr(0, eq);
        const fs::path input = export_input(files::from_utf8(entry.substr(eq + 1)),
                                            out.parent_path() / ("batch-input-" + set));
        const std::size_t count = png_count(input / "Texture2D");
        for (const char* mode : {"small", "fast"}) {
            Export one{mode, 1}, two{mode, 2};
            if (!export_once(one, input, cli, out, count) ||
                !export_once(two, input, cli, out, count)) {
                return 1;
            }
            std::printf("%-11s %5s | %6zu %8.2f %8.2f\n", set.c_str(), mode, count,
                        1000 / one.each_ms, 1000 / two.each_ms);
            std::fflush(stdout);
        }
    }
    return 0;
}

int usage() {
    std::fputs(
        "usage: kestrune-batch-bench generate DIR | run DIR CLI OUT FIGURES [GUI ASSETS] |\n"
        "                            rates CLI OUT SET=DIR ...\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 2 && args[0] == "generate") {
            generate(files::from_utf8(args[1]));
            return 0;
        }
        if ((args.size() == 5 || args.size() == 7) && args[0] == "run") {
            const bool gui = args.size() == 7;
            return run(files::from_utf8(args[1]), args[2], files::from_utf8(args[3]),
                       files::from_utf8(args[4]), gui ? args[5] : std::string(),
                       gui ? files::from_utf8(args[6]) : fs::path());
        }
        if (args.size() >= 4 && args[0] == "rates") {
            return rates(args[1], files::from_utf8(args[2]),
                         std::vector<std::string>(args.begin() + 3, args.end()));
        }
        return usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrune-batch-bench: %s\n", e.what());
        return 1;
    }
}
