// A file that is only ever added to, opened without following a link: what the program log
// writes through, so that a log that is a link never sends lines into (or past) another file.
// open with O_NOFOLLOW | O_APPEND on POSIX, a reparse point refused on Windows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace kestrune::files {

class AppendFile {
  public:
    // Opens `path` for appending, making it when missing; nothing of it is read. A link (or a
    // Windows reparse point) and anything that is not a regular file are refused. IoError
    // naming the path.
    explicit AppendFile(const std::filesystem::path& path);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // The file's size now, from its metadata.
    std::uint64_t size() const;

    // Adds `bytes` at the end of the file. IoError naming the path.
    void append(std::string_view bytes);

  private:
    std::filesystem::path path_;
    std::intptr_t handle_;  // a file descriptor, or a Windows HANDLE
};

}  // namespace kestrune::files
