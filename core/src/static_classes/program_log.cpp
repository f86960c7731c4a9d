// The program's log file.
#include "static_classes/program_log.h"

#include <exception>
#include <iostream>
#include <string>
#include <system_error>

#include "platform/files.h"

namespace kestrune {

namespace fs = std::filesystem;

ProgramLog::ProgramLog(fs::path file, std::uintmax_t limit)
    : file_(std::move(file)), limit_(limit) {}

void ProgramLog::write(std::string_view line) noexcept {
    const std::lock_guard lock(mutex_);
    if (broken_) return;
    try {
        const std::string entry = std::string(line) + "\n";
        std::string text;
        std::error_code missing;
        if (fs::is_regular_file(file_, missing)) text = files::read_file(file_);
        if (!text.empty() && text.size() + entry.size() > limit_) {
            fs::path previous = file_;
            previous += ".1";
            fs::rename(file_, previous);
            text.clear();
        }
        // A single line longer than the limit keeps its end.
        text += entry.size() > limit_ ? entry.substr(entry.size() - limit_) : entry;
        files::write_atomic(file_, text);
    } catch (const std::exception& e) {
        broken_ = true;
        std::cerr << "Kestrune: cannot write the log " << files::to_utf8(file_) << ": " << e.what()
                  << std::endl;
    }
}

fs::path program_log_file(const fs::path& work_path) {
    return work_path / "kestrune.log";
}

}  // namespace kestrune
