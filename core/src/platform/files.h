// File-system helpers: every write of the program goes through write_atomic, every name that
// comes from data becomes a path component only through safe_component.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace kestrune::files {

namespace fs = std::filesystem;

// A path from UTF-8 text, and UTF-8 text from a path (Chinese names must round-trip).
fs::path from_utf8(std::string_view text);
std::string to_utf8(const fs::path& path);

// Reads a whole file; IoError naming the path when it cannot be read.
std::string read_file(const fs::path& path);
// The same for a file of at most `limit` bytes: a larger one is refused before it is read, with
// an IoError naming it and its size.
std::string read_file(const fs::path& path, std::uint64_t limit);

// What a write does with a target that is a symbolic link.
enum class Links {
    // The link is replaced by the file, never followed: a link planted in an export folder
    // cannot steer a write outside it.
    replace,
    // The file the link ends at is replaced, in its own folder and keeping its permission bits,
    // and the link stays. For the data files, which a user may keep elsewhere.
    follow,
};

// Writes `bytes` to a temporary file beside `target` and renames it over `target`, so a crash
// or a full disk never leaves a half-written file. The temporary is locked until it has been
// renamed (see temp_lock.h). IoError naming the path on failure; the temporary file is removed
// then.
void write_atomic(const fs::path& target, std::span<const std::uint8_t> bytes);
void write_atomic(const fs::path& target, std::string_view text, Links links = Links::replace);

// The file that `path` ends at once each symbolic link it names is followed, however many
// there are in a row; `path` itself when it is no link. IoError for a loop of links.
fs::path link_destination(const fs::path& path);

// Copies a file's bytes to `target` as write_atomic writes, a piece at a time, so that a copy
// never holds the whole file; IoError naming the path that failed.
void copy_atomic(const fs::path& from, const fs::path& target);

// The temporary file write_atomic writes before renaming it over `target`: a new name beside it
// on every call, ".<target name>.<16 hex digits>.kestrune-tmp", hidden, and with a stem
// (".hero.png.<digits>") that is not the target's nor that of any other export's target short
// of a painting named exactly so.
fs::path temporary_for(const fs::path& target);

// Whether a file name is one of write_atomic's temporaries (".<name>.<16 hex>.kestrune-tmp").
bool is_temporary_name(std::string_view name);

enum class Subfolders { included, left_alone };

// Removes the temporaries that a crash or a killed process left in `folder` (and its subfolders
// unless they are left alone), and says how many went. An export calls it before it looks at
// what the folder already holds, the window's start on the data folder. Temporaries that a
// write_atomic still holds (in this or another process) stay, and nothing else is touched;
// folders that cannot be read are passed over.
std::size_t remove_stale_temporaries(const fs::path& folder,
                                     Subfolders subfolders = Subfolders::included);

// The same for the temporaries of one target only, in its folder: a data file kept elsewhere
// through a link is saved beside the link's target, in a folder the program has no other
// business in.
std::size_t remove_stale_temporaries_of(const fs::path& target);

// Turns a name from data into one safe path component, valid on every system (exported folders
// travel): bidirectional controls (U+202A-U+202E, U+2066-U+2069) are removed first,
// / \ : * ? " < > | and control characters become '-', and so does each dot or space
// the name ends with, so a name made only of dots gives dashes ("." gives "-", "a. " "a--");
// a Windows device name (CON, PRN, AUX, NUL, COM0-9, LPT0-9, any case) before the first dot gets
// a '-' after it ("CON" gives "CON-", "Com1.png" "Com1-.png"). "" (also once the controls are
// gone) is refused with a ValueError.
std::string safe_component(std::string_view name);

// Stem and extension of a file name: the extension is the last dot and what follows, unless
// nothing but dots stands before that dot ("..png" has none). The name is a base name.
struct StemExt {
    std::string stem;
    std::string ext;  // with its dot, or empty
};
StemExt split_ext(std::string_view base_name);

}  // namespace kestrune::files
