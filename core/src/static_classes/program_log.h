// The program's log file, kestrune.log in the work path: what went wrong where nobody was
// looking (toolkit assertions above all), kept small.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string_view>

namespace kestrune {

class ProgramLog {
  public:
    static constexpr std::uintmax_t default_limit = 256 * 1024;

    // Appends to `file`, never following a link there and never reading it; a line that would
    // take it past `limit` bytes first renames it to `file` + ".1" (replacing the one there), so
    // the two together keep the newest lines.
    explicit ProgramLog(std::filesystem::path file, std::uintmax_t limit = default_limit);

    // Appends the line and a line end. Never throws: a log that cannot be written says so on
    // standard error once and is left alone after that.
    void write(std::string_view line) noexcept;

    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
    std::uintmax_t limit_;
    std::mutex mutex_;  // lines come from any thread
    bool broken_ = false;
};

// The log of a work path: kestrune.log in it.
std::filesystem::path program_log_file(const std::filesystem::path& work_path);

}  // namespace kestrune
