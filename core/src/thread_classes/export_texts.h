// The status lines of imports and exports, built from counts, so that the window and the command
// line say the same and a table of cases can check every form.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace kestrune {

// What an export came to, counted in files.
struct ExportCounts {
    std::size_t written = 0;  // paintings restored and textures copied
    std::size_t unable = 0;   // not-restorable items left out (not copied and not failed)
    std::size_t skipped = 0;  // paintings whose file the folder already held
    std::size_t failed = 0;
};

// "完成，共{count}" with what was not written after it, each part only when it is not zero.
std::string export_result_line(const ExportCounts& counts);

// After a stop: how many were written and how many of the rest were not, skipped or failed.
// `total` is what the export was given to write.
std::string export_stopped_line(std::size_t total, const ExportCounts& counts);

// After the copy of every not-restorable texture: copied files, items without a texture and
// failures.
std::string copy_result_line(std::size_t copied, std::size_t no_texture, std::size_t failed);

// After a drop: the items its files went into and the files that could not be used.
std::string import_result_line(std::size_t items, std::size_t unusable);

// "正在导出：{done}/{total}", with the time left when there is an estimate.
std::string export_progress_line(std::size_t done, std::size_t total,
                                 std::optional<std::chrono::seconds> left);

// A time left as people say it: seconds under a minute, minutes under an hour, then hours and
// minutes; always at least one second.
std::string duration_text(std::chrono::seconds left);

// Estimates the time an export has left from the pace of the items it has done so far. The
// first few items say little (the first paintings wait for the restores ahead of them), so no
// estimate is given before `min_done` are done.
class TimeLeft {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t min_done = 3;

    explicit TimeLeft(Clock::time_point start) : start_(start) {}
    std::optional<std::chrono::seconds> estimate(std::size_t done, std::size_t total,
                                                 Clock::time_point now) const;

  private:
    Clock::time_point start_;
};

}  // namespace kestrune
