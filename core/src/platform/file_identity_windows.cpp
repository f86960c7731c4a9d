// File identity on Windows: the volume serial number and the file index of an open handle. The
// handle asks for no access and shares everything, so a file another program holds open still
// answers.
#ifdef _WIN32

#include <windows.h>

#include "platform/disk.h"
#include "platform/file_identity.h"

namespace kestrune::files {

std::optional<FileIdentity> file_identity(const std::filesystem::path& path) {
    // FILE_FLAG_BACKUP_SEMANTICS lets folders be opened too.
    HANDLE handle = CreateFileW(os_path(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known) return std::nullopt;
    return FileIdentity{
        info.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace kestrune::files

#endif
