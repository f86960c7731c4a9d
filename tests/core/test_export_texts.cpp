// The status lines of imports and exports, built from counts.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "thread_classes/export_texts.h"

namespace {

using namespace kestrune;
using std::chrono::seconds;

// The counts stand in the order written, not restorable, skipped and failed. Those of zero are
// left out, except the first. The stopped line counts as not exported what is left of the 10 given
// after the written, skipped and failed: 10 - 1 - 6 - 2 = 1 in the last case. The not restorable
// are neither subtracted nor shown there.
TEST(ExportTexts, ResultLinesSayWhatWasAndWasNotWritten) {
    struct Case {
        ExportCounts counts;
        std::string result;
        std::string stopped;  // of an export given 10
    };
    const std::vector<Case> cases = {
        {{5, 0, 0, 0}, "完成，共5", "已停止导出：完成5个，未导出5个"},
        {{0, 0, 0, 0}, "完成，共0", "已停止导出：完成0个，未导出10个"},
        {{3, 2, 0, 0}, "完成，共3，不可还原2个", "已停止导出：完成3个，未导出7个"},
        {{3, 0, 0, 1}, "完成，共3，失败1个", "已停止导出：完成3个，未导出6个，失败1个"},
        {{2, 0, 6, 0}, "完成，共2，跳过6个", "已停止导出：完成2个，未导出2个，跳过6个"},
        {{1, 4, 6, 2},
         "完成，共1，跳过6个，不可还原4个，失败2个",
         "已停止导出：完成1个，未导出1个，跳过6个，失败2个"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(export_result_line(c.counts), c.result);
        EXPECT_EQ(export_stopped_line(10, c.counts), c.stopped);
    }
}

// The copy line leaves out counts of zero, while the import line always shows the unusable files,
// even when there are 0.
TEST(ExportTexts, CopyAndImportLines) {
    EXPECT_EQ(copy_result_line(4, 0, 0), "拷贝完成，共4");
    EXPECT_EQ(copy_result_line(2, 1, 3), "拷贝完成，共2，无贴图1个，失败3个");
    EXPECT_EQ(import_result_line(12, 0), "已导入12项，0个文件不可用");
    EXPECT_EQ(import_result_line(0, 3), "已导入0项，3个文件不可用");
}

TEST(ExportTexts, ProgressAndTimeLeft) {
    struct Case {
        std::size_t done, total;
        std::optional<seconds> left;
        std::string line;
    };
    // Below a minute the time is in seconds and at least 1. From 60 seconds on it is rounded up to
    // whole minutes: 61 gives 2, 3599 gives 60, shown as 1 hour 0 minutes, and 5430 gives 91,
    // shown as 1 hour 31.
    const std::vector<Case> cases = {
        {0, 2000, std::nullopt, "正在导出：0/2000"},
        {3, 10, seconds(0), "正在导出：3/10，剩余约1秒"},
        {3, 10, seconds(59), "正在导出：3/10，剩余约59秒"},
        {30, 2000, seconds(60), "正在导出：30/2000，剩余约1分钟"},
        {30, 2000, seconds(61), "正在导出：30/2000，剩余约2分钟"},
        {30, 2000, seconds(3599), "正在导出：30/2000，剩余约1小时0分钟"},
        {30, 2000, seconds(1800), "正在导出：30/2000，剩余约30分钟"},
        {1, 2000, seconds(5430), "正在导出：1/2000，剩余约1小时31分钟"},
    };
    for (const auto& c : cases) EXPECT_EQ(export_progress_line(c.done, c.total, c.left), c.line);
}

TEST(ExportTexts, TheTimeLeftWaitsForTheFirstFew) {
    // Time points are passed in, so the test needs no real clock or waiting. The estimate is the
    // time per finished item times the items left: 30 / 3 * 7 = 70 seconds, and 10 / 4 * 6 = 15.
    // With only 2 done there is none yet.
    const TimeLeft::Clock::time_point start{seconds(100)};
    const TimeLeft pace(start);
    EXPECT_EQ(pace.estimate(2, 10, start + seconds(20)), std::nullopt);
    EXPECT_EQ(pace.estimate(3, 10, start + seconds(30)), seconds(70));
    EXPECT_EQ(pace.estimate(4, 10, start + seconds(10)), seconds(15));
    EXPECT_EQ(pace.estimate(10, 10, start + seconds(10)), std::nullopt);  // done
    EXPECT_EQ(pace.estimate(5, 10, start), std::nullopt);                 // no time has passed
}

}  // namespace
