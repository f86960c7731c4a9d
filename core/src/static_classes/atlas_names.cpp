// Cleaning atlas piece names into distinct file names.
#include "static_classes/atlas_names.h"

#include <map>
#include <string_view>

#include "platform/file_names.h"
#include "platform/files.h"

namespace kestrune {

namespace {

std::string clean_name(std::string name) {
    // The atlas dialog's own set; safe_component then covers the rest of what file systems
    // refuse. Byte-wise is fine: these are ASCII, and UTF-8 never uses ASCII bytes inside a
    // multi-byte character.
    for (char& c : name) {
        if (std::string_view("/\\?*<>:").find(c) != std::string_view::npos) c = '-';
    }
    // safe_component turns a name of dots into dashes; an empty name becomes one dash too.
    return files::safe_component(name.empty() ? "-" : name);
}

}  // namespace

AtlasFileNames atlas_file_names(const std::vector<std::string>& piece_names) {
    std::vector<std::string> stems;
    stems.reserve(piece_names.size());
    for (const auto& name : piece_names) stems.push_back(clean_name(name));

    // Every cleaned name is reserved up front, so a suffixed name never takes the plain name of
    // a later piece. Names are told apart as the file system tells them apart.
    const files::NameSet plain(stems.begin(), stems.end());
    files::NameSet taken;
    std::map<std::string, std::size_t, files::NameLess> next_suffix;

    AtlasFileNames result;
    result.names.reserve(stems.size());
    for (const auto& stem : stems) {
        std::string chosen = stem;
        if (!taken.insert(stem).second) {
            std::size_t& n = next_suffix.try_emplace(stem, 2).first->second;
            do {
                chosen = stem + " #" + std::to_string(n++);
            } while (plain.contains(chosen) || taken.contains(chosen));
            taken.insert(chosen);
            ++result.renamed;
        }
        result.names.push_back(chosen + ".png");
    }
    return result;
}

}  // namespace kestrune
