// FileFilter: filing dropped paths into the work list as textures or meshes, and listing the
// files under a folder.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "formats/regex.h"
#include "structs_classes/names_table.h"
#include "structs_classes/per_work_list.h"

namespace kestrune {

struct FileDealResult {
    bool is_ok = false;
    std::string message;
    std::vector<std::string> unreadable;  // paths that passed the pattern but could not be read
};

// The two steps of the import that depend on a file name alone, so they can be checked without
// touching the disk: the name the pattern is tested on (a " #n" directly before .png or .obj
// removed) and the key the name gives (its stem, `replace_str` deleted, a trailing " #n" removed).
std::string import_tested_name(const std::string& name);
bool import_passes(const rx::Regex& pattern, const std::string& name);
std::string import_key(const std::string& name, const std::string& replace_str);

struct FileDealOptions {
    bool clear_list = false;            // empty this pass's slot in every item first
    std::string pattern = "^[.\n]*$";   // what a base name must match (from its start)
    std::string replace_str;            // deleted from every name before it becomes a key
    const NamesTable* names = nullptr;  // no table means an empty one
    int type_set = GlobalData::fi_texture_type();
};

class FileFilter {
  public:
    // File-list mode: files each path whose base name passes the pattern.
    static FileDealResult file_deal(const std::vector<std::string>& paths, PerWorkList& info_list,
                                    const FileDealOptions& options = {});
    // Mapping mode: the map goes from a file name to its path; the names are tested and keyed.
    static FileDealResult file_deal(const std::vector<std::pair<std::string, std::string>>& map,
                                    PerWorkList& info_list, const FileDealOptions& options = {});

    // Every file under the folder, depth first: a folder's own files (sorted by name, those
    // whose name `skip_type` matches case-insensitively left out) before its subfolders'. Every
    // entry that is no folder counts as a file, a link that leads nowhere too, so that an import
    // can say which files it could not read.
    static std::vector<std::string> all_file(const std::string& dir_name,
                                             const std::string& skip_type = "^UISprite.+$");
    // The same, but a subfolder that cannot be listed is passed over and its path added to
    // `unreadable`, so one bad folder does not lose the rest of a drop.
    static std::vector<std::string> all_file(const std::string& dir_name,
                                             const std::string& skip_type,
                                             std::vector<std::string>& unreadable);

    template <class T>
    static std::vector<T> build_return_list(const std::vector<T>& x, const std::vector<T>& y) {
        std::vector<T> out(x);
        out.insert(out.end(), y.begin(), y.end());
        return out;
    }
};

}  // namespace kestrune
