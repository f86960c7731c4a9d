// The parts of disk access that are the same on every system: the text forms of Windows paths
// (pure text, so that they are tested everywhere) and folder making with a message.
#include "platform/disk.h"

#include "base/errors.h"
#include "platform/os_error.h"

namespace kestrune::files {

namespace {

constexpr std::wstring_view verbatim_prefix = L"\\\\?\\";
constexpr std::wstring_view unc_prefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view device_prefix = L"\\\\.\\";

bool is_drive_letter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// The segments between backslashes, "." and empty ones left out and ".." applied.
std::vector<std::wstring_view> normal_segments(std::wstring_view rest) {
    std::vector<std::wstring_view> segments;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(L'\\'), rest.size());
        const std::wstring_view segment = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (segment.empty() || segment == L".") continue;
        if (segment == L"..") {
            if (!segments.empty()) segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    return segments;
}

}  // namespace

std::wstring extended_length(std::wstring_view absolute) {
    std::wstring text(absolute);
    if (text.starts_with(verbatim_prefix) || text.starts_with(device_prefix)) return text;
    for (wchar_t& c : text)
        if (c == L'/') c = L'\\';
    if (text.starts_with(verbatim_prefix) || text.starts_with(device_prefix)) return text;

    std::wstring root;
    std::wstring_view rest;
    if (text.size() >= 3 && is_drive_letter(text[0]) && text[1] == L':' && text[2] == L'\\') {
        root = std::wstring(verbatim_prefix) + text.substr(0, 3);
        rest = std::wstring_view(text).substr(3);
    } else if (text.starts_with(L"\\\\")) {
        // "\\server\share": both are needed before the path proper starts.
        const std::wstring_view after = std::wstring_view(text).substr(2);
        const std::size_t server_end = after.find(L'\\');
        if (server_end == 0 || server_end == std::wstring_view::npos) return std::wstring(absolute);
        const std::size_t share_end = std::min(after.find(L'\\', server_end + 1), after.size());
        if (share_end == server_end + 1) return std::wstring(absolute);
        root = std::wstring(unc_prefix) + std::wstring(after.substr(0, share_end)) + L'\\';
        rest = after.substr(std::min(share_end + 1, after.size()));
    } else {
        return std::wstring(absolute);
    }
    std::wstring out = root;
    const std::vector<std::wstring_view> segments = normal_segments(rest);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) out += L'\\';
        out += segments[i];
    }
    // A share's root keeps no separator after it, a drive's root keeps its own.
    if (segments.empty() && root.starts_with(unc_prefix)) out.pop_back();
    return out;
}

std::wstring without_extended_prefix(std::wstring_view path) {
    if (path.starts_with(unc_prefix)) return L"\\\\" + std::wstring(path.substr(unc_prefix.size()));
    if (path.starts_with(verbatim_prefix)) return std::wstring(path.substr(verbatim_prefix.size()));
    return std::wstring(path);
}

bool is_file(const fs::path& path) {
    std::error_code ignored;
    return kind_of(path, ignored) == Kind::file;
}

bool is_folder(const fs::path& path) {
    std::error_code ignored;
    return kind_of(path, ignored) == Kind::folder;
}

void make_folders(const fs::path& folder) {
    std::error_code error;
    create_folders(folder, error);
    if (error) throw IoError(failure(Action::create_folder, folder, error));
}

}  // namespace kestrune::files
