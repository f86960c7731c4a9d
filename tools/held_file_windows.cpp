// A held file on Windows: a handle that shares reading only.
#ifdef _WIN32

#include <windows.h>

#include "held_file.h"

namespace kestrune::fixtures {

HeldFile::HeldFile(const std::filesystem::path& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) handle_ = reinterpret_cast<std::intptr_t>(file);
}

void HeldFile::let_go() noexcept {
    if (handle_ == none) return;
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = none;
}

}  // namespace kestrune::fixtures

#endif
