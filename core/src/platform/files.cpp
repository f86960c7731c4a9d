// File-system helpers: atomic writes, whole-file reads, safe path components, stem and extension.
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <system_error>
#include <vector>

#include "base/errors.h"
#include "base/text.h"
#include "base/translation.h"
#include "platform/disk.h"
#include "platform/os_error.h"
#include "platform/temp_lock.h"

namespace kestrune::files {

namespace {

constexpr std::string_view temp_suffix = ".kestrune-tmp";
constexpr std::size_t temp_random_digits = 16;

}  // namespace

// A name no other writer picks: threads writing beside each other must not share a temporary.
// The target's name is kept in it so a leftover after a crash says where it came from, unless
// that would push the name past the usual 255-byte limit of a file name.
fs::path temporary_for(const fs::path& target) {
    std::random_device rd;
    const std::uint64_t r = (std::uint64_t{rd()} << 32) ^ rd();
    char digits[temp_random_digits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(r));
    std::string name = to_utf8(target.filename());
    if (name.size() > 200) name = "kestrune";
    return target.parent_path() / from_utf8("." + name + "." + digits + std::string(temp_suffix));
}

namespace {

[[noreturn]] void fail_write(const fs::path& target, const std::string& reason) {
    throw IoError(failure(Action::write, target, reason));
}

// Puts the bytes into the locked temporary; an empty text when all went in, otherwise why not.
using Fill = std::function<std::string(TempLock& lock)>;

// write_atomic on a target that is replaced as it is, with the bytes that `fill` writes; the new
// file takes the given permission bits, else those a new file gets.
void write_atomic_filled(const fs::path& target, const Fill& fill,
                         std::optional<fs::perms> permissions) {
    // The temporary is locked from its creation until it has been renamed, so that no clean-up
    // takes it for a leftover. Should one remove it in the instant before the lock, a new name
    // is tried.
    TempLock lock;
    fs::path temp_path;
    for (int attempt = 0;; ++attempt) {
        temp_path = temporary_for(target);
        std::error_code error;
        const TempLock::Outcome outcome = lock.create(temp_path, error);
        if (outcome == TempLock::Outcome::locked) break;
        if (outcome == TempLock::Outcome::failed) fail_write(target, reason(error));
        if (attempt == 3) fail_write(target, tr("它的临时文件被清理删除了"));
    }
    // On any failure the temporary goes with it.
    const auto fail = [&](const std::string& reason) {
        lock.discard(temp_path);
        fail_write(target, reason);
    };
    std::string failure = fill(lock);
    if (!failure.empty()) fail(failure);
    if (permissions) {
        std::error_code error;
        if (fs::status(os_path(temp_path), error).permissions() != *permissions)
            fs::permissions(os_path(temp_path), *permissions, error);
        if (error) fail(reason(error));
    }
    failure = lock.rename_over(temp_path, target);
    if (!failure.empty()) fail(failure);
}

void write_atomic_keeping(const fs::path& target, std::string_view text,
                          std::optional<fs::perms> permissions) {
    write_atomic_filled(
        target, [&](TempLock& lock) { return lock.write(text); }, permissions);
}

}  // namespace

fs::path from_utf8(std::string_view text) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string to_utf8(const fs::path& path) {
    const std::u8string u8 = path.u8string();
    return std::string(reinterpret_cast<const char*>(u8.data()), u8.size());
}

namespace {

// A size for messages, rounded up to a tenth: "64.1 MiB", "11.2 GiB".
std::string size_text(std::uint64_t bytes) {
    constexpr std::uint64_t mib = std::uint64_t{1} << 20;
    const bool gib = bytes >= 1024 * mib;
    const std::uint64_t unit = gib ? 1024 * mib : mib;
    const std::uint64_t tenths = bytes / unit * 10 + ((bytes % unit) * 10 + unit - 1) / unit;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) +
           (gib ? " GiB" : " MiB");
}

[[noreturn]] void refuse_size(const fs::path& path, std::optional<std::uint64_t> size,
                              std::uint64_t limit) {
    const std::string limit_text = std::to_string(limit >> 20) + " MiB";
    if (size) {
        throw IoError(
            fill(tr("文件过大，未读取：{path}（{size}，上限 {limit}）"),
                 {{"path", to_utf8(path)}, {"size", size_text(*size)}, {"limit", limit_text}}));
    }
    throw IoError(fill(tr("文件过大，未读取：{path}（超过 {limit}，上限 {limit}）"),
                       {{"path", to_utf8(path)}, {"limit", limit_text}}));
}

std::string read_up_to(const fs::path& path, std::optional<std::uint64_t> limit) {
    const auto fail = [&](int err) {
        throw IoError(failure(Action::read, path, std::error_code(err, std::generic_category())));
    };
    errno = 0;
    std::ifstream in(os_path(path), std::ios::binary);
    if (!in) fail(errno);
    std::string data;
    // Sized once where the size is known, rather than grown by doubling (two blocks alive then).
    std::error_code size_error;
    const std::uintmax_t size = fs::file_size(os_path(path), size_error);
    if (!size_error && limit && size > *limit) refuse_size(path, size, *limit);
    if (!size_error && size < data.max_size()) data.reserve(static_cast<std::size_t>(size));
    char buffer[64 * 1024];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        data.append(buffer, static_cast<std::size_t>(in.gcount()));
        // A file that grows, or whose size is not told, is still read no further.
        if (limit && data.size() > *limit) refuse_size(path, std::nullopt, *limit);
    }
    // A directory opens fine on some systems and only fails on the first read.
    if (in.bad()) fail(errno);
    return data;
}

}  // namespace

std::string read_file(const fs::path& path) {
    return read_up_to(path, std::nullopt);
}

std::string read_file(const fs::path& path, std::uint64_t limit) {
    return read_up_to(path, limit);
}

void write_atomic(const fs::path& target, std::span<const std::uint8_t> bytes) {
    write_atomic(target,
                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void write_atomic(const fs::path& target, std::string_view text, Links links) {
    if (links == Links::follow) {
        const fs::path destination = link_destination(target);
        std::error_code error;
        const fs::file_status kept = fs::status(destination, error);
        write_atomic_keeping(destination, text,
                             fs::exists(kept) ? std::optional(kept.permissions()) : std::nullopt);
        return;
    }
    write_atomic_keeping(target, text, std::nullopt);
}

fs::path link_destination(const fs::path& path) {
    // As many hops as the system itself follows before it calls it a loop.
    constexpr int max_hops = 40;
    fs::path at = path;
    for (int hop = 0; hop < max_hops; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(at, error))) return at;
        const fs::path to = fs::read_symlink(at, error);
        if (error) throw IoError(failure(Action::read, at, error));
        // Not normalised: ".." after a linked folder is the system's to resolve.
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    throw IoError(failure(Action::write, path, tr("连续的符号链接太多")));
}

void copy_atomic(const fs::path& from, const fs::path& target) {
    errno = 0;
    std::ifstream in(os_path(from), std::ios::binary);
    const auto read_failure = [&] {
        return failure(Action::read, from, std::error_code(errno, std::generic_category()));
    };
    if (!in) throw IoError(read_failure());
    // Piece by piece: a copy holds a buffer, never the whole file.
    const auto fill = [&](TempLock& lock) -> std::string {
        std::vector<char> buffer(std::size_t{1} << 20);
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
               in.gcount() > 0) {
            std::string failure =
                lock.write(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
            if (!failure.empty()) return failure;
        }
        if (in.bad()) return read_failure();
        return {};
    };
    write_atomic_filled(target, fill, std::nullopt);
}

bool is_temporary_name(std::string_view name) {
    const std::size_t tail = 1 + temp_random_digits + temp_suffix.size();
    if (name.size() <= tail || name.front() != '.' || !name.ends_with(temp_suffix)) return false;
    const std::string_view random = name.substr(name.size() - tail, 1 + temp_random_digits);
    return random.front() == '.' &&
           random.find_first_not_of("0123456789abcdef", 1) == std::string_view::npos;
}

std::size_t remove_stale_temporaries(const fs::path& folder, Subfolders subfolders) {
    std::size_t removed = 0;
    std::error_code unreadable;
    for (const FolderEntry& entry : list_folder(folder, unreadable)) {
        if (entry.kind == Kind::file && is_temporary_name(to_utf8(entry.path.filename()))) {
            if (remove_if_unlocked(entry.path)) ++removed;
        } else if (entry.kind == Kind::folder && !entry.link &&
                   subfolders == Subfolders::included) {
            // Links to folders are not followed: only what lies in the folder itself is cleaned.
            removed += remove_stale_temporaries(entry.path, subfolders);
        }
    }
    return removed;
}

std::size_t remove_stale_temporaries_of(const fs::path& target) {
    const std::string prefix = "." + to_utf8(target.filename()) + ".";
    std::size_t removed = 0;
    std::error_code unreadable;
    for (const FolderEntry& entry : list_folder(target.parent_path(), unreadable)) {
        const std::string name = to_utf8(entry.path.filename());
        if (entry.kind == Kind::file && name.starts_with(prefix) &&
            name.size() == prefix.size() + temp_random_digits + temp_suffix.size() &&
            is_temporary_name(name) && remove_if_unlocked(entry.path))
            ++removed;
    }
    return removed;
}

namespace {

// Names that Windows takes for devices whatever follows them after a dot ("con.txt" too), in
// any case; the superscript digits of COM¹ and LPT³ count as digits there.
bool is_device_name(std::string_view stem) {
    const std::string name = lower_ascii(stem);
    for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$"})
        if (name == device) return true;
    if (name.size() < 4 || (!name.starts_with("com") && !name.starts_with("lpt"))) return false;
    const std::string_view digit = std::string_view(name).substr(3);
    return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xc2\xb9" ||
           digit == "\xc2\xb2" || digit == "\xc2\xb3";
}

}  // namespace

std::string safe_component(std::string_view name) {
    // A name that reads as another name in a file browser is not kept so.
    std::string out = without_bidi_controls(name);
    if (out.empty()) throw ValueError("not a usable file name: \"" + std::string(name) + "\"");
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        const bool reserved = std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        if (reserved || u < 0x20 || u == 0x7f) c = '-';
    }
    // Windows drops the dots and spaces a name ends with, so "a." and "a" would be one file and
    // "." or ".." would name a folder itself; each becomes a '-', which also turns a name made
    // only of dots into dashes (a name of dots would also read as one without an extension once
    // ".png" follows it).
    const std::size_t kept = out.find_last_not_of(". ");
    const std::size_t tail = kept == std::string::npos ? 0 : kept + 1;
    for (std::size_t i = tail; i < out.size(); ++i) out[i] = '-';
    // A device name before the first dot (spaces before that dot do not count) gets a '-' right
    // after it: "CON" gives "CON-", "com1.png" gives "com1-.png", keeping the extension. Only a
    // name that already has that dash ("CON-") ends up the same.
    const std::size_t dot = std::min(out.find('.'), out.size());
    const std::size_t device_end = out.find_last_not_of(' ', dot == 0 ? 0 : dot - 1);
    if (dot > 0 && device_end != std::string::npos &&
        is_device_name(std::string_view(out).substr(0, device_end + 1)))
        out.insert(device_end + 1, 1, '-');
    return out;
}

StemExt split_ext(std::string_view base_name) {
    const std::size_t dot = base_name.rfind('.');
    if (dot == std::string_view::npos ||
        base_name.find_first_not_of('.') >= dot) {  // only dots before it: a hidden name
        return {std::string(base_name), ""};
    }
    return {std::string(base_name.substr(0, dot)), std::string(base_name.substr(dot))};
}

}  // namespace kestrune::files
