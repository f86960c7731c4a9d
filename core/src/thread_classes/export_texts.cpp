// The status lines of imports and exports.
#include "thread_classes/export_texts.h"

#include <algorithm>
#include <cmath>

#include "base/translation.h"

namespace kestrune {

namespace {

// Turns counts and durations into translated status lines. The export and copy lines begin with a
// complete statement, and clauses for skipped, unable or failed files are appended only when their
// count is not zero. The progress line words the estimate of TimeLeft through duration_text.
std::string number(std::size_t n) {
    return std::to_string(n);
}

// The parts that follow a result: what was not written, and why.
std::string not_written(const ExportCounts& counts) {
    std::string line;
    // Each clause brings its own leading comma, so any mix of them can follow the statement
    // directly.
    if (counts.skipped > 0)
        line += fill(tr("，跳过{skipped}个"), {{"skipped", number(counts.skipped)}});
    if (counts.unable > 0)
        line += fill(tr("，不可还原{unable}个"), {{"unable", number(counts.unable)}});
    if (counts.failed > 0)
        line += fill(tr("，失败{failed}个"), {{"failed", number(counts.failed)}});
    return line;
}

}  // namespace

std::string export_result_line(const ExportCounts& counts) {
    return fill(tr("完成，共{count}"), {{"count", number(counts.written)}}) + not_written(counts);
}

std::string export_stopped_line(std::size_t total, const ExportCounts& counts) {
    // With a total of 10, 4 written, 1 skipped and 2 failed, 7 are accounted for and 3 are
    // reported as left.
    const std::size_t accounted = counts.written + counts.skipped + counts.failed;
    // The counts are unsigned: without the comparison, a total below the accounted files would
    // wrap to a huge number.
    const std::size_t left = total > accounted ? total - accounted : 0;
    ExportCounts rest = counts;
    rest.unable = 0;  // not part of what the export was given to write
    return fill(tr("已停止导出：完成{done}个，未导出{left}个"),
                {{"done", number(counts.written)}, {"left", number(left)}}) +
           not_written(rest);
}

std::string copy_result_line(std::size_t copied, std::size_t no_texture, std::size_t failed) {
    std::string line = fill(tr("拷贝完成，共{count}"), {{"count", number(copied)}});
    if (no_texture > 0) line += fill(tr("，无贴图{none}个"), {{"none", number(no_texture)}});
    if (failed > 0) line += fill(tr("，失败{failed}个"), {{"failed", number(failed)}});
    return line;
}

std::string import_result_line(std::size_t items, std::size_t unusable) {
    return fill(tr("已导入{items}项，{unusable}个文件不可用"),
                {{"items", number(items)}, {"unusable", number(unusable)}});
}

std::string export_progress_line(std::size_t done, std::size_t total,
                                 std::optional<std::chrono::seconds> left) {
    if (!left)
        return fill(tr("正在导出：{done}/{total}"),
                    {{"done", number(done)}, {"total", number(total)}});
    return fill(tr("正在导出：{done}/{total}，剩余约{time}"),
                {{"done", number(done)}, {"total", number(total)}, {"time", duration_text(*left)}});
}

std::string duration_text(std::chrono::seconds left) {
    const long long s = std::max<long long>(1, left.count());
    if (s < 60) return fill(tr("{seconds}秒"), {{"seconds", std::to_string(s)}});
    // Minutes rounded up: "about 1 minute" while 61 seconds are left would promise too much.
    const long long minutes = (s + 59) / 60;
    // The hour test uses the rounded minutes, so 3541 seconds become 60 minutes and read as 1 hour
    // 0 minutes, not as 60 minutes.
    if (minutes < 60) return fill(tr("{minutes}分钟"), {{"minutes", std::to_string(minutes)}});
    return fill(tr("{hours}小时{minutes}分钟"), {{"hours", std::to_string(minutes / 60)},
                                                 {"minutes", std::to_string(minutes % 60)}});
}

std::optional<std::chrono::seconds> TimeLeft::estimate(std::size_t done, std::size_t total,
                                                       Clock::time_point now) const {
    // done is at least min_done past this line, so the division below never meets zero, and done <
    // total keeps the unsigned subtraction from wrapping.
    if (done < min_done || done >= total || now <= start_) return std::nullopt;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // Assumes the rest goes at the average pace so far: 3 of 12 done in 10 seconds leaves 10 * 9 /
    // 3 = 30 seconds.
    const double left = elapsed * static_cast<double>(total - done) / static_cast<double>(done);
    return std::chrono::seconds(static_cast<long long>(std::ceil(left)));
}

}  // namespace kestrune
