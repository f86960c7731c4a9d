// The identity of a file, the same whichever path reaches it: other spellings, "..", symbolic
// and hard links. Device and inode on POSIX, volume serial number and file index on Windows.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace kestrune::files {

struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    auto operator<=>(const FileIdentity&) const = default;
};

// The identity of the file `path` names, following links; no value when there is no such file
// or it cannot be looked at.
std::optional<FileIdentity> file_identity(const std::filesystem::path& path);

}  // namespace kestrune::files
