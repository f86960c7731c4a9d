// What the batch worker's tests share: a reporter that records every call, settings and names
// tables made to order, and a fixture that generates paintings and runs a worker over them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "image/png_codec.h"
#include "painting_fixture.h"
#include "platform/files.h"
#include "structs_classes/data_files.h"
#include "temp_dir.h"
#include "thread_classes/extract_thread.h"

namespace kestrune::testing {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Every call as one line of text, in the order made.
class RecordingReporter : public Reporter {
  public:
    void status(const std::string& text) override {
        record("status " + text);
        if (on_status) on_status(text);
    }
    void progress(int value) override { record("progress " + std::to_string(value)); }
    void open_folder(const std::string& path) override { record("open " + path); }
    void request_exit() override { record("exit"); }

    Strings events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    bool saw(const std::string& event) const {
        const Strings all = events();
        return std::find(all.begin(), all.end(), event) != all.end();
    }
    bool saw_prefix(const std::string& prefix) const {
        const Strings all = events();
        return std::any_of(all.begin(), all.end(),
                           [&](const std::string& e) { return e.starts_with(prefix); });
    }

    std::function<void(const std::string&)> on_status;  // runs on the worker's thread

  private:
    void record(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    mutable std::mutex mutex_;
    Strings events_;
};

inline json::Json settings(int group, bool use_cn, bool export_copy, bool finish_exit = true) {
    json::Json s = default_settings();
    s["output_group"] = group;
    s["use_cn"] = use_cn;
    s["export_copy"] = export_copy;
    s["open_dir"] = true;
    s["finish_exit"] = finish_exit;
    return s;
}

inline NamesTable table(const std::vector<NamesTable::Entry>& entries) {
    NamesTable names;
    for (const auto& [key, value] : entries) names.set(key, value);
    return names;
}

inline std::string u8(const fs::path& p) {
    return files::to_utf8(p);
}

class RestoreThreadRun : public ::testing::Test {
  protected:
    // A small generated painting, its files under src/<name>/.
    void painting(const std::string& name) {
        const fixtures::Painting p =
            fixtures::make_painting({.width = 12, .height = 16, .pieces = 4, .seed = ++seed_});
        const auto files = fixtures::write_painting(p, src(name), name);
        expected_[name] = p.expected;
        work_.append_name(name, names_);
        work_.set_tex(u8(files.texture), name);
        work_.set_mesh(u8(files.mesh), name);
    }
    void texture_only(const std::string& name) {
        fs::create_directories(src(name));
        write_png(src(name) / (name + ".png"), fixtures::make_noise(5, 3, ++seed_));
        work_.append_name(name, names_);
        work_.set_tex(u8(src(name) / (name + ".png")), name);
    }
    void mesh_only(const std::string& name) {
        fs::create_directories(src(name));
        std::ofstream(src(name) / (name + "-mesh.obj")) << "v 0 0 0\n";
        work_.append_name(name, names_);
        work_.set_mesh(u8(src(name) / (name + "-mesh.obj")), name);
    }

    fs::path src(const std::string& name) const { return dir_.path() / "src" / name; }
    fs::path mesh_of(const std::string& name) const { return src(name) / (name + "-mesh.obj"); }
    fs::path texture_of(const std::string& name) const { return src(name) / (name + ".png"); }

    // `budget` 0 leaves the worker's memory budget as it is.
    RestoreSummary run(const json::Json& setting, const fs::path& out, Reporter* reporter = nullptr,
                       unsigned jobs = 0, std::uint64_t budget = 0) {
        RestoreThread worker(1, "restore", work_.build_able(), work_.build_unable(),
                             reporter ? *reporter : reporter_, setting, names_, u8(out));
        if (jobs > 0) worker.set_jobs(jobs);
        if (budget > 0) worker.set_memory_budget(budget);
        // A clock that stands still: no estimate of the time left, so reports are the same
        // however fast the machine is.
        worker.set_clock([] { return TimeLeft::Clock::time_point(); });
        worker.run();
        EXPECT_FALSE(worker.running());
        return worker.summary();
    }

  public:
    // Every file under `root`, relative, sorted.
    static Strings tree(const fs::path& root) {
        Strings out;
        if (!fs::exists(root)) return out;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (!e.is_regular_file()) continue;
            // "/" between folders on every system, as the expectations are written.
            const std::u8string relative = fs::relative(e.path(), root).generic_u8string();
            out.emplace_back(relative.begin(), relative.end());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

  protected:
    void expect_painting(const fs::path& file, const std::string& name) const {
        EXPECT_EQ(read_png(file).to_rgba(), expected_.at(name)) << u8(file);
    }

    TempDir dir_;
    NamesTable names_;
    PerWorkList work_;
    RecordingReporter reporter_;
    std::map<std::string, Image> expected_;
    std::uint32_t seed_ = 0;
};

}  // namespace kestrune::testing
