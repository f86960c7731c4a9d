// Face image files: which dropped files are faces, and how they group by their face key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune {

// Face key -> face files, keys in the order their first file came, files in the order given.
using FaceGroups = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The face key of a file's base name ("3 #2.png" -> "3"), or none when the name is not a face
// file's: digits, optionally a blank, '#' and digits, then ".png" or ".PNG".
std::optional<std::string> face_key(std::string_view base_name);

// The paths (UTF-8) that name existing regular files with face names, grouped by key. Folders
// are not searched.
FaceGroups face_groups(const std::vector<std::string>& paths);

}  // namespace kestrune
