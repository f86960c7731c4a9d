// The batch worker with several paintings in flight: the same files and the same reports as one
// at a time, failures in their place, a stop that leaves nothing after the current painting, and
// the bound on how far the helpers run ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "restore_thread_support.h"
#include "thread_classes/extract_thread_ahead.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using kestrune::testing::RecordingReporter;
using kestrune::testing::RestoreThreadRun;
using kestrune::testing::settings;
using kestrune::testing::Strings;
using kestrune::testing::table;
using kestrune::testing::u8;

// Every file under `root` with its bytes, temporary files included.
std::vector<std::pair<std::string, std::string>> contents(const fs::path& root) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& file : RestoreThreadRun::tree(root)) {
        out.emplace_back(file, files::read_file(root / files::from_utf8(file)));
    }
    return out;
}

TEST_F(RestoreThreadRun, ParallelRunMatchesOneAtATime) {
    // b_1 and d_1 share a localised name: the later one gets " #2" whichever is ready first.
    names_ = table({{"b_1", "同名"}, {"d_1", "同名"}, {"b", "乙"}, {"d", "乙"}});
    for (const char* name : {"a", "b_1", "c", "d_1", "e", "f", "g", "h", "i", "j"}) {
        painting(name);
    }
    texture_only("t");
    fs::remove(mesh_of("c"));  // fails in the restore

    struct Case {
        int group;
        bool use_cn;
    };
    int n = 0;
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(::testing::Message() << "group " << c.group);
        ++n;
        std::vector<Strings> events;
        std::vector<std::vector<std::pair<std::string, std::string>>> written;
        // The same folder for both, so that even the folder in the reports is the same.
        const fs::path out = dir_.path() / ("out" + std::to_string(n));
        // The last: four jobs with a memory budget that holds one painting at a time.
        struct Jobs {
            unsigned jobs;
            std::uint64_t budget;
        };
        for (const Jobs j : {Jobs{1, 0}, Jobs{4, 0}, Jobs{4, 1}}) {
            fs::remove_all(out);
            if (c.group == 0) fs::create_directories(out / "g.png");  // a write that fails
            RecordingReporter reporter;
            ::testing::internal::CaptureStderr();
            run(settings(c.group, c.use_cn, true), out, &reporter, j.jobs, j.budget);
            ::testing::internal::GetCapturedStderr();
            events.push_back(reporter.events());
            written.push_back(contents(out));
        }
        for (const std::size_t k : {1u, 2u}) {
            EXPECT_EQ(events[k], events[0]) << k;
            EXPECT_EQ(written[k], written[0]) << k;
        }
        // The failure's status comes right after its painting's own.
        const Strings& e = events[1];
        const auto at = std::find(e.begin(), e.end(), "status 正在导出：2/11");
        ASSERT_NE(at, e.end());
        EXPECT_TRUE((at + 1)->starts_with("status c:还原失败（")) << *(at + 1);
        EXPECT_EQ(*(at + 2), "progress 27");
        if (c.group == 0) {
            const fs::path out = dir_.path() / "out1";
            expect_painting(out / files::from_utf8("同名.png"), "b_1");
            expect_painting(out / files::from_utf8("同名 #2.png"), "d_1");
            EXPECT_TRUE(fs::is_directory(out / "g.png"));
            // Ten paintings less the failure and the blocked one, and the copy.
            EXPECT_EQ(written[1].size(), 9u);
        }
    }
}

TEST_F(RestoreThreadRun, StopWithSeveralInFlight) {
    for (int i = 0; i < 8; ++i) painting("p" + std::to_string(i));
    texture_only("t");
    for (const unsigned jobs : {2u, 4u, 8u}) {
        SCOPED_TRACE(jobs);
        const fs::path out = dir_.path() / ("out" + std::to_string(jobs));
        RecordingReporter reporter;
        RestoreThread worker(1, "restore", work_.build_able(), work_.build_unable(), reporter,
                             settings(0, false, true), names_, u8(out));
        worker.set_jobs(jobs);
        reporter.on_status = [&](const std::string& text) {
            if (text.starts_with("正在导出：2/")) worker.stop_(true);
        };
        worker.start();
        worker.join();
        // Nothing after the current painting, and no temporary file of those dropped.
        EXPECT_EQ(tree(out), (Strings{"p0.png", "p1.png", "p2.png"}));
        expect_painting(out / "p2.png", "p2");
        ASSERT_FALSE(reporter.events().empty());
        EXPECT_EQ(reporter.events().back(), "progress 33");
        EXPECT_EQ(worker.summary().restored, 3u);
    }
}

TEST_F(RestoreThreadRun, DefaultJobsAreTheCores) {
    RestoreThread worker(1, "restore", {}, {}, reporter_, settings(0, false, false), {}, "");
    EXPECT_EQ(worker.jobs(), std::max(1u, std::thread::hardware_concurrency()));
    worker.set_jobs(0);
    EXPECT_EQ(worker.jobs(), 1u);
}

TEST(PngCompressionSetting, AbsentOrUnknownIsSmall) {
    struct Case {
        json::Json value;  // null: the key is absent
        PngCompression mode;
    };
    const std::vector<Case> cases = {{nullptr, PngCompression::small},
                                     {"small", PngCompression::small},
                                     {"fast", PngCompression::fast},
                                     {"fastest", PngCompression::small},
                                     {3, PngCompression::small}};
    for (const auto& c : cases) {
        json::Json s = settings(0, false, false);
        if (!c.value.is_null()) s["png_compression"] = c.value;
        EXPECT_EQ(png_compression_setting(s), c.mode) << c.value;
    }
}

// The helpers start a position only once the caller has taken the one `jobs` before it, so at
// most `jobs` paintings are ever held. Positions without an item are quick to "restore".
TEST(RestoreAhead, NeverRunsMoreThanJobsAhead) {
    for (const unsigned jobs : {1u, 2u, 3u, 5u}) {
        SCOPED_TRACE(jobs);
        const std::size_t count = 40;
        std::atomic<std::size_t> taking{0};
        std::mutex mutex;
        std::vector<std::size_t> fetched;
        RestoreAhead ahead(
            count, jobs, PngCompression::fast,
            [&](std::size_t i) {
                EXPECT_LT(i, taking.load() + jobs);
                std::lock_guard lock(mutex);
                fetched.push_back(i);
                return PerWorkList::Item();
            },
            std::uint64_t{1} << 30);
        for (std::size_t i = 0; i < count; ++i) {
            taking = i;
            const RestoreAhead::Done done = ahead.take(i);
            EXPECT_EQ(done.item, nullptr);
        }
        std::lock_guard lock(mutex);
        std::sort(fetched.begin(), fetched.end());
        ASSERT_EQ(fetched.size(), count);  // each position once
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(fetched[i], i);
    }
}

}  // namespace
