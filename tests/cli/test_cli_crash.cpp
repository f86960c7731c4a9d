// A batch export killed half-way (SIGKILL, so nothing of ours runs) leaves only complete
// paintings at their target names, and the next export with "skip_exist" finishes the job.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "cli_process.h"
#include "image/png_codec.h"
#include "painting_fixture.h"
#include "platform/files.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using Strings = std::vector<std::string>;

class CliCrash : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(in() / "Texture2D");
        fs::create_directories(in() / "Mesh");
        for (int i = 0; i < paintings; ++i) {
            const std::string name = "abc_" + std::to_string(i + 10);
            const fixtures::Painting p = fixtures::make_painting(
                {.width = 360, .height = 400, .pieces = 24, .seed = std::uint32_t(i + 1)});
            write_png(in() / "Texture2D" / (name + ".png"), p.texture);
            std::ofstream(in() / "Mesh" / (name + "-mesh.obj"), std::ios::binary) << p.mesh;
            expected_[name + ".png"] = p.expected;
        }
    }

    fs::path in() const { return root_ / "in"; }
    fs::path out() const { return root_ / "out"; }
    Strings export_args() const {
        return {"export", files::to_utf8(out()), files::to_utf8(in()), "--group", "none", "--jobs",
                "1"};
    }

    // Starts the export, waits until its first painting is there and kills it at once.
    bool export_killed_half_way() const {
        Strings args = export_args();
        args.insert(args.begin(), KESTRUNE_CLI);
        fixtures::ChildProcess child =
            fixtures::start_child(args, fixtures::null_device(), fixtures::null_device());
        if (!child.started()) return false;

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (finished_files().empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        child.kill();
        return child.wait().killed;
    }

    Strings finished_files() const {
        Strings names;
        std::error_code ignored;
        for (const auto& e : fs::directory_iterator(out(), ignored)) {
            const std::string name = files::to_utf8(e.path().filename());
            if (!files::is_temporary_name(name)) names.push_back(name);
        }
        return names;
    }

    static constexpr int paintings = 40;
    kestrune::testing::TempDir temp_;
    fs::path root_ = temp_.path();
    std::map<std::string, Image> expected_;
};

TEST_F(CliCrash, KilledExportLeavesCompletePaintingsAndSkipExistFinishes) {
    ASSERT_TRUE(export_killed_half_way());

    // Only complete paintings at target names, besides the temporary being written.
    const Strings done = finished_files();
    EXPECT_GE(done.size(), 1u);
    EXPECT_LT(done.size(), expected_.size()) << "the export ended before it was killed";
    for (const auto& name : done) {
        SCOPED_TRACE(name);
        ASSERT_EQ(expected_.count(name), 1u);
        EXPECT_EQ(read_png(out() / name).to_rgba(), expected_.at(name));
    }

    // What a write cut short leaves, under a name that "skip_exist" must not take for a
    // finished abc_10 (had that one not been written yet) or anything else.
    const std::string stale = ".abc_10.png.0123456789abcdef.kestrune-tmp";
    std::ofstream(out() / stale, std::ios::binary) << "\x89PNG\r\n\x1a\n half";
    const std::string stale_deep = "sub/.abc_11.png.fedcba9876543210.kestrune-tmp";
    fs::create_directories(out() / "sub");
    std::ofstream(out() / stale_deep, std::ios::binary) << "\x89PNG";

    Strings args = export_args();
    args.push_back("--skip-exist");
    const auto r = kestrune::testing::run_cli(args, root_);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(std::to_string(done.size()) + " already"), std::string::npos) << r.err;

    Strings all;
    for (const auto& e : fs::recursive_directory_iterator(out())) {
        if (e.is_regular_file()) all.push_back(files::to_utf8(fs::relative(e.path(), out())));
    }
    std::sort(all.begin(), all.end());
    Strings expected_names;
    for (const auto& [name, image] : expected_) expected_names.push_back(name);
    EXPECT_EQ(all, expected_names) << "temporaries left, or paintings missing";
    for (const auto& [name, image] : expected_) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read_png(out() / name).to_rgba(), image);
    }
}

}  // namespace
