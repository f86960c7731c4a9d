// A file held open the way a picture viewer or a virus scanner holds it, for the tests of
// replacing such a file: on Windows its handle shares reading only, so the file can be read but
// not renamed over or removed until it is let go; POSIX systems rename over open files freely.
#pragma once

#include <cstdint>
#include <filesystem>

namespace kestrune::fixtures {

class HeldFile {
  public:
    // Opens `path`, which must exist; held() says whether that worked.
    explicit HeldFile(const std::filesystem::path& path);
    ~HeldFile() { let_go(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool held() const { return handle_ != none; }
    void let_go() noexcept;

  private:
    static constexpr std::intptr_t none = -1;
    std::intptr_t handle_ = none;
};

}  // namespace kestrune::fixtures
