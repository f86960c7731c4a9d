// What touches the disk by a path: the form of a path handed to the system, what a path names,
// a folder's entries, the making of folders. On Windows every call goes through the
// extended-length form of the path, so that paths longer than 260 characters, files named like
// devices ("CON.png") and names ending in a dot or a space are taken as they are; the paths
// given back keep the plain form the user knows.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kestrune::files {

namespace fs = std::filesystem;

// The path to hand to the system for `path`: on Windows its extended-length form ("\\?\C:\…",
// "\\?\UNC\server\share\…"), made absolute against the current folder and normalised by the
// text first, since the system leaves such paths as they are; elsewhere `path` itself.
fs::path os_path(const fs::path& path);

// `path` in the form the user knows: without the extended-length prefix on Windows.
fs::path plain_path(const fs::path& path);

// The extended-length form of an absolute Windows path, by the text alone: "C:/a/./b/../c" gives
// "\\?\C:\a\c", "\\server\share\x" gives "\\?\UNC\server\share\x"; slashes become backslashes,
// empty and "." segments go, ".." takes the segment before it (never the drive or share), and
// trailing dots and spaces of names stay. A path in that form already, a device path ("\\.\")
// and a path that is not absolute come back unchanged.
std::wstring extended_length(std::wstring_view absolute);

// The text of a Windows path without its extended-length prefix ("\\?\UNC\s\x" gives "\\s\x").
std::wstring without_extended_prefix(std::wstring_view path);

enum class Kind { missing, file, folder, other };

// What `path` names once symbolic links are followed. `missing` for a path that does not exist,
// with `error` clear, and for one that cannot be looked at, with `error` saying why.
Kind kind_of(const fs::path& path, std::error_code& error);
bool is_file(const fs::path& path);
bool is_folder(const fs::path& path);

struct FolderEntry {
    fs::path path;  // the listed folder's path joined with the entry's name
    Kind kind;      // links followed
    bool link;      // the entry itself is a symbolic link (on Windows any reparse point)
};

// The entries of a folder, without "." and "..", in the system's order; empty with `error` set
// when it cannot be listed.
std::vector<FolderEntry> list_folder(const fs::path& folder, std::error_code& error);

// Removes a file or an empty folder; a link itself, never what it ends at. False when there was
// nothing to remove, or with `error` set when it could not be removed.
bool remove_entry(const fs::path& path, std::error_code& error);

// Makes a folder with its missing parents; a folder that exists already is no failure.
void create_folders(const fs::path& folder, std::error_code& error);

// create_folders, with an IoError saying in the user's words which folder could not be made
// and why.
void make_folders(const fs::path& folder);

}  // namespace kestrune::files
