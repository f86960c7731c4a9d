// Paths given out once per run.
#include "structs_classes/taken_names.h"

#include "platform/files.h"

namespace kestrune {

std::filesystem::path TakenNames::take(const std::filesystem::path& path) {
    const std::string asked = files::to_utf8(path);
    if (const auto it = given_.find(asked); it != given_.end()) return it->second;
    std::filesystem::path chosen = path;
    if (!taken_.insert(asked).second) {
        const files::StemExt name = files::split_ext(files::to_utf8(path.filename()));
        for (std::size_t n = 2;; ++n) {
            chosen = path.parent_path() /
                     files::from_utf8(name.stem + " #" + std::to_string(n) + name.ext);
            if (taken_.insert(files::to_utf8(chosen)).second) break;
        }
    }
    given_.emplace(asked, chosen);
    return chosen;
}

}  // namespace kestrune
