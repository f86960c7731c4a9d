// Holds whoever reads a file until release(): the file's name is a named pipe, whose opening for
// reading waits for a writer. release() puts the real bytes in its place and hands them to a
// reader that is waiting, so nothing stays blocked whatever the test saw. Windows has no named
// pipes in the file system: there available() is false and the latch does nothing.
#pragma once

#include <filesystem>
#include <string>

namespace kestrune::testing {

class FileLatch {
  public:
    static bool available();

    explicit FileLatch(std::filesystem::path file);
    ~FileLatch() { release(); }
    FileLatch(const FileLatch&) = delete;
    FileLatch& operator=(const FileLatch&) = delete;

    void release();

  private:
    std::filesystem::path file_, pipe_;
    std::string bytes_;
    bool released_ = false;
};

}  // namespace kestrune::testing
