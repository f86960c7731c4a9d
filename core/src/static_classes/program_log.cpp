// The program's log file.
#include "static_classes/program_log.h"

#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "platform/append_file.h"
#include "platform/files.h"

namespace kestrune {

namespace fs = std::filesystem;

ProgramLog::ProgramLog(fs::path file, std::uintmax_t limit)
    : file_(std::move(file)), limit_(limit) {}

void ProgramLog::write(std::string_view line) noexcept {
    const std::lock_guard lock(mutex_);
    if (broken_) return;
    try {
        std::string entry = std::string(line) + "\n";
        // A single line longer than the limit keeps its end.
        if (entry.size() > limit_) entry.erase(0, entry.size() - limit_);
        // The log is only added to, never read: its size alone says when to move it aside.
        std::optional<files::AppendFile> log(std::in_place, file_);
        const std::uint64_t size = log->size();
        if (size > 0 && size + entry.size() > limit_) {
            log.reset();
            fs::path previous = file_;
            previous += ".1";
            fs::rename(file_, previous);
            log.emplace(file_);
        }
        log->append(entry);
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
