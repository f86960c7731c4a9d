// Disk access on Windows: every call takes the extended-length form of its path and goes to
// Win32 directly. The C runtime under std::filesystem refuses such paths in places (its stat
// takes the '?' for a wildcard) and lists folders through buffers of 260 characters.
#ifdef _WIN32

#include <windows.h>

#include "platform/disk.h"

namespace kestrune::files {

namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::error_code win32_error(DWORD code) {
    return {static_cast<int>(code), std::system_category()};
}

std::wstring current_folder() {
    std::wstring folder(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
        if (length == 0) return {};
        if (length < folder.size()) {
            folder.resize(length);
            return folder;
        }
        folder.resize(length);
    }
}

// The current folder of a drive, for a path such as "D:name" that names none.
std::wstring current_folder_of(wchar_t drive) {
    const wchar_t name[] = {drive, L':', L'\0'};
    std::wstring folder(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFullPathNameW(name, static_cast<DWORD>(folder.size()), folder.data(), nullptr);
        if (length == 0) return std::wstring(name) + L'\\';
        if (length < folder.size()) {
            folder.resize(length);
            return folder;
        }
        folder.resize(length);
    }
}

// "C:" of "C:\work", "\\server\share" of "\\server\share\work": what a path that starts with a
// separator is taken against.
std::wstring drive_or_share(const std::wstring& folder) {
    if (folder.size() >= 2 && folder[1] == L':') return folder.substr(0, 2);
    const std::size_t server_end = folder.find(L'\\', 2);
    if (!folder.starts_with(L"\\\\") || server_end == std::wstring::npos) return {};
    return folder.substr(0, std::min(folder.find(L'\\', server_end + 1), folder.size()));
}

// `text` made absolute against the current folder, without the system's normalisation (which
// would drop the dots and spaces that names end with).
std::wstring absolute_text(std::wstring text) {
    const bool separator_first = !text.empty() && (text[0] == L'\\' || text[0] == L'/');
    const bool drive_first = text.size() >= 2 && text[1] == L':';
    if (drive_first && text.size() >= 3 && (text[2] == L'\\' || text[2] == L'/')) return text;
    if (separator_first && text.size() >= 2 && (text[1] == L'\\' || text[1] == L'/')) return text;
    if (drive_first) return current_folder_of(text[0]) + L'\\' + text.substr(2);
    const std::wstring here = current_folder();
    if (separator_first) return drive_or_share(here) + text;
    return here + L'\\' + text;
}

// Where the root of an extended-length path ends: after "\\?\C:\" or "\\?\UNC\server\share".
std::size_t root_length(const std::wstring& path) {
    if (path.starts_with(L"\\\\?\\UNC\\")) {
        const std::size_t server_end = path.find(L'\\', 8);
        if (server_end == std::wstring::npos) return path.size();
        return std::min(path.find(L'\\', server_end + 1), path.size());
    }
    if (path.size() >= 7 && path[5] == L':') return 7;
    return 4;
}

Kind kind_of_attributes(DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Kind::folder;
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return Kind::other;
    return Kind::file;
}

// The attributes of what a link ends at, through a handle that follows it.
bool followed_attributes(const std::wstring& path, DWORD& attributes, DWORD& code) {
    const HANDLE file = CreateFileW(path.c_str(), 0, share_all, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        code = GetLastError();
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    code = known ? 0 : GetLastError();
    CloseHandle(file);
    attributes = info.dwFileAttributes;
    return known;
}

bool is_missing(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// Makes the folder `path` (extended-length) and, when that fails for a missing parent, its
// parents first; the Win32 error code, 0 on success.
DWORD make_folder(const std::wstring& path, std::size_t root) {
    const auto made_or_there = [&]() -> DWORD {
        if (CreateDirectoryW(path.c_str(), nullptr)) return 0;
        // What cannot be found when a folder is made is its path (a drive letter that names no
        // drive gives "file not found" on some systems).
        DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) code = ERROR_PATH_NOT_FOUND;
        if (code != ERROR_ALREADY_EXISTS) return code;
        const DWORD attributes = GetFileAttributesW(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                   ? 0
                   : code;
    };
    const DWORD code = made_or_there();
    if (code != ERROR_PATH_NOT_FOUND) return code;
    const std::size_t cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut < root) return code;
    // A file where a parent folder should be is a path that cannot be found, as the system
    // itself says when only the last folder is missing.
    if (const DWORD parent = make_folder(path.substr(0, cut), root); parent != 0)
        return parent == ERROR_ALREADY_EXISTS ? code : parent;
    return made_or_there();
}

}  // namespace

fs::path os_path(const fs::path& path) {
    if (path.empty()) return path;
    return fs::path(extended_length(absolute_text(path.wstring())));
}

fs::path plain_path(const fs::path& path) {
    return fs::path(without_extended_prefix(path.wstring()));
}

Kind kind_of(const fs::path& path, std::error_code& error) {
    error.clear();
    if (path.empty()) return Kind::missing;
    const std::wstring os = os_path(path).wstring();
    DWORD attributes = GetFileAttributesW(os.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (!is_missing(code)) error = win32_error(code);
        return Kind::missing;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        DWORD code = 0;
        if (!followed_attributes(os, attributes, code)) {
            if (!is_missing(code)) error = win32_error(code);
            return Kind::missing;
        }
    }
    return kind_of_attributes(attributes);
}

std::vector<FolderEntry> list_folder(const fs::path& folder, std::error_code& error) {
    error.clear();
    std::vector<FolderEntry> entries;
    std::wstring pattern = os_path(folder).wstring();
    if (!pattern.ends_with(L'\\')) pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        // A drive's empty root has not even "." to give.
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND) error = win32_error(code);
        return entries;
    }
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        FolderEntry entry{folder / fs::path(std::wstring(name)), Kind::missing, link};
        std::error_code ignored;
        entry.kind =
            link ? kind_of(entry.path, ignored) : kind_of_attributes(found.dwFileAttributes);
        entries.push_back(std::move(entry));
    } while (FindNextFileW(find, &found));
    const DWORD code = GetLastError();
    FindClose(find);
    if (code != ERROR_NO_MORE_FILES) {
        error = win32_error(code);
        entries.clear();
    }
    return entries;
}

bool remove_entry(const fs::path& path, std::error_code& error) {
    error.clear();
    const std::wstring os = os_path(path).wstring();
    const DWORD attributes = GetFileAttributesW(os.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (!is_missing(code)) error = win32_error(code);
        return false;
    }
    const bool removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                             ? RemoveDirectoryW(os.c_str()) != 0
                             : DeleteFileW(os.c_str()) != 0;
    if (!removed) error = win32_error(GetLastError());
    return removed;
}

void create_folders(const fs::path& folder, std::error_code& error) {
    error.clear();
    const std::wstring os = os_path(folder).wstring();
    if (const DWORD code = make_folder(os, root_length(os)); code != 0) error = win32_error(code);
}

}  // namespace kestrune::files

#endif
