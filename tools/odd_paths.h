// The paths Windows users meet: a folder nested past 260 characters, files named like devices,
// folders whose names end in a dot or a space. Elsewhere these are ordinary names.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrune::testing {

// A folder path under `root` longer than `length` characters.
inline std::filesystem::path nested_past(const std::filesystem::path& root, std::size_t length) {
    std::filesystem::path folder = root;
    for (int i = 0; folder.native().size() <= length; ++i)
        folder /= "nested_folder_" + std::to_string(i) + "_abcdefghijklmnopqrstuvwxyz";
    return folder;
}

struct OddPath {
    std::filesystem::path folder;
    std::string name;      // of the texture and its mesh
    std::string exported;  // the file an export writes for it
};

// One painting's place under `in` for each kind of odd path.
inline std::vector<OddPath> odd_paths(const std::filesystem::path& in) {
    return {
        {nested_past(in, 270), "abc_2", "abc_2.png"},
        {in, "CON", "CON-.png"},
        {in, "aux", "aux-.png"},
        {in / "sub.", "def_h", "def_h.png"},
        {in / "sub2 ", "ghi", "ghi.png"},
    };
}

}  // namespace kestrune::testing
