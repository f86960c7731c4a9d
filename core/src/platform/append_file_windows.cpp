// Appending on Windows: FILE_APPEND_DATA without write access only adds at the end, and
// FILE_FLAG_OPEN_REPARSE_POINT opens a link or junction itself, which is then refused.
#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "base/errors.h"
#include "platform/append_file.h"
#include "platform/disk.h"
#include "platform/files.h"

namespace kestrune::files {

namespace {

// Opens or creates a file for appending, checks through the open handle what it really is, and
// keeps the handle until the destructor closes it. The checks ask the handle and not the path, so
// they describe the very file that append will write to. Errors leave as IoError, with the
// system's own message where a call failed.
[[noreturn]] void fail(const std::filesystem::path& path, const std::string& reason) {
    throw IoError("cannot append to " + to_utf8(path) + ": " + reason);
}

[[noreturn]] void fail_error(const std::filesystem::path& path, DWORD error) {
    fail(path, std::system_category().message(static_cast<int>(error)));
}

}  // namespace

AppendFile::AppendFile(const std::filesystem::path& path) : path_(path) {
    // The attribute right is needed for the information and size queries, as the append right
    // alone does not grant them. Sharing delete access lets others rename or remove the file while
    // it is open.
    const HANDLE file =
        CreateFileW(os_path(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) fail_error(path, GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) {
        // Read before CloseHandle, which may replace the last error.
        const DWORD error = GetLastError();
        CloseHandle(file);
        fail_error(path, error);
    }
    // Tested before the file type, so that a link to a folder is reported as a link.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        CloseHandle(file);
        fail(path, "it is a symbolic link or another reparse point");
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY || GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        fail(path, "it is not a regular file");
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
}

AppendFile::~AppendFile() {
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::uint64_t AppendFile::size() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(handle_), &size)) {
        fail_error(path_, GetLastError());
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

void AppendFile::append(std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit length, so longer input goes out in pieces of at most 1 GiB:
        // 2.5 GiB takes pieces of 1, 1 and 0.5.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(handle_), bytes.data(), chunk, &written, nullptr)) {
            fail_error(path_, GetLastError());
        }
        bytes.remove_prefix(written);
    }
}

}  // namespace kestrune::files

#endif
