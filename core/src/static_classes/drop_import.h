// What a drop on the main window's tree imports: the dropped files and the files of the dropped
// folders, filed as textures and as meshes by the two import patterns of the settings.
#pragma once

#include <string>
#include <vector>

#include "formats/json_text.h"
#include "structs_classes/names_table.h"
#include "structs_classes/per_work_list.h"

namespace kestrune {

struct DropImport {
    bool texture_ok = false;  // the texture pass took something
    bool mesh_ok = false;     // the mesh pass took something
    // Dropped paths, folders and files found in them that could not be read, each once.
    std::vector<std::string> unreadable;
    // The items of the list that hold a file of this drop (new ones and those it added to).
    std::size_t items = 0;
};

// Expands folders (sprite sheets "UISprite…" left out), drops "UISprite #n.png" files, and runs
// the texture pass and then the mesh pass over the same list. A pattern that does not compile
// is a ValueError; what was filed before stays.
DropImport import_dropped(const std::vector<std::string>& dropped, PerWorkList& work,
                          const json::Json& setting_info, const NamesTable& names);

}  // namespace kestrune
