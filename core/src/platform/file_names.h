// Names of files as the system's file systems compare them: byte for byte on POSIX systems, and
// without regard to case on Windows (ordinal, case-insensitive, as NTFS and FAT do), so that
// "Hero.png" and "hero.png" are one file there. Every test of whether a name is taken, or already
// present in a folder, goes through these.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace kestrune::files {

// Negative, zero or positive as `a` sorts before, with or after `b` among UTF-8 names or paths;
// zero when both name the same file in one folder.
int compare_names(std::string_view a, std::string_view b);

inline bool same_name(std::string_view a, std::string_view b) {
    return compare_names(a, b) == 0;
}

// The order of compare_names, for sets and maps keyed by names.
struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return compare_names(a, b) < 0;
    }
};

// Names (UTF-8) of which each one the file system tells apart is held once.
using NameSet = std::set<std::string, NameLess>;

}  // namespace kestrune::files
