// Paths given out once per run.
#include "structs_classes/taken_names.h"

#include "platform/files.h"

namespace kestrune {

// Gives the path itself when its name is free, else tries numbered names until one is new: a third
// request for "a.png" finds "a #2.png" taken and gets "a #3.png".
std::filesystem::path TakenNames::take(const std::filesystem::path& path) {
    if (taken_.insert(files::to_utf8(path)).second) return path;
    const files::StemExt name = files::split_ext(files::to_utf8(path.filename()));
    for (std::size_t n = 2;; ++n) {
        const std::filesystem::path numbered =
            path.parent_path() / files::from_utf8(name.stem + " #" + std::to_string(n) + name.ext);
        if (taken_.insert(files::to_utf8(numbered)).second) return numbered;
    }
}

}  // namespace kestrune
