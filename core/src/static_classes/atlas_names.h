// File names for saved atlas pieces: one safe "<name>.png" per piece, never two alike, so no
// piece overwrites another. Used by the command-line atlas cut and the atlas dialog.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kestrune {

struct AtlasFileNames {
    std::vector<std::string> names;  // one file name per piece, in the pieces' order
    std::size_t renamed = 0;         // pieces that got a " #n" suffix
};

// Each name is cleaned: / \ ? * < > : become '-', and files::safe_component replaces " | and
// control characters too. A name that cleans to "", "." or ".." (not usable on its own) has
// each of its dots, or its missing text, written as '-'. A piece whose cleaned name an earlier
// piece already holds gets " #2", " #3", ... before ".png", skipping every cleaned name of the
// list, so a piece really named "x #2" keeps its name. Names compare as the file system compares
// them (files::same_name): on Windows "Hero" and "hero" clash, and the second is "hero #2.png".
AtlasFileNames atlas_file_names(const std::vector<std::string>& piece_names);

}  // namespace kestrune
