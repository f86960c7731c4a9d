// Face files and their groups.
#include "structs_classes/face_groups.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "formats/regex.h"
#include "platform/disk.h"
#include "platform/files.h"

namespace kestrune {

// Groups paths by the number that opens a face file's name: face_groups drops whatever is not an
// existing file, gets the key from face_key and adds the path to that key's group.
std::optional<std::string> face_key(std::string_view base_name) {
    static const rx::Regex pattern(R"(^(\d+)(\s#\d+?)?\.(?:png|PNG)$)");
    const auto match = pattern.match(base_name);
    if (!match) return std::nullopt;
    return std::string(match->str(1));
}

FaceGroups face_groups(const std::vector<std::string>& paths) {
    FaceGroups groups;
    for (const auto& path : paths) {
        const std::filesystem::path file = files::from_utf8(path);
        if (!files::is_file(file)) continue;
        const auto key = face_key(files::to_utf8(file.filename()));
        if (!key) continue;
        // The search keeps groups in the order their keys first appear. Keys compare as text, so
        // "03.png" and "3.png" land in two groups.
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& entry) { return entry.first == *key; });
        if (group == groups.end()) group = groups.insert(groups.end(), {*key, {}});
        group->second.push_back(path);
    }
    return groups;
}

}  // namespace kestrune
