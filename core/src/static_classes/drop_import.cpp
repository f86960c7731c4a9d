// The import behind a drop.
#include "static_classes/drop_import.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/disk.h"
#include "platform/files.h"
#include "static_classes/file_read.h"

namespace kestrune {

namespace {

// Counts an item once however many of its files were dropped. Paths are compared as exact strings,
// so `paths` must be the same strings that were handed to the import passes.
std::size_t items_holding(const PerWorkList& work, const std::vector<std::string>& paths) {
    const std::set<std::string> dropped(paths.begin(), paths.end());
    const auto holds = [&](const std::string& path) { return dropped.contains(path); };
    std::size_t count = 0;
    for (const auto& item : work.items()) {
        if (holds(item->tex_path()) || holds(item->mesh_path()) ||
            std::any_of(item->more_tex.begin(), item->more_tex.end(), holds) ||
            std::any_of(item->more_mesh.begin(), item->more_mesh.end(), holds))
            ++count;
    }
    return count;
}

}  // namespace

DropImport import_dropped(const std::vector<std::string>& dropped, PerWorkList& work,
                          const json::Json& setting_info, const NamesTable& names) {
    DropImport result;
    std::vector<std::string> files_dropped, files_found;
    for (const auto& path : dropped) {
        std::error_code ignored;
        // The error code is not needed: whatever is neither a file nor a folder ends up in
        // `unreadable` below.
        const files::Kind kind = files::kind_of(files::from_utf8(path), ignored);
        if (kind == files::Kind::file) {
            files_dropped.push_back(path);
        } else if (kind == files::Kind::folder) {
            // Folders that cannot be listed are added straight to result.unreadable, and the
            // listing goes on.
            for (auto& file : FileFilter::all_file(path, "^UISprite.+$", result.unreadable))
                files_found.push_back(std::move(file));
        } else {
            result.unreadable.push_back(path);
        }
    }

    // Narrower than the folder filter above: a directly dropped "UISprite #12.png" is removed
    // here, while "UISprite.png" stays. Static, so the pattern is compiled only once.
    static const rx::Regex sprite_sheet(R"(^UISprite\s#\d+\.png$)");
    std::vector<std::string> paths;
    // Directly dropped files come first, then those found in folders, and both passes file them in
    // this order.
    for (const auto& path : FileFilter::build_return_list(files_dropped, files_found)) {
        if (!sprite_sheet.matches(files::to_utf8(files::from_utf8(path).filename())))
            paths.push_back(path);
    }

    const GlobalData data;
    FileDealOptions textures;
    textures.pattern = setting_info.at(std::string(data.sk_input_filter_tex())).get<std::string>();
    textures.names = &names;
    textures.type_set = data.fi_texture_type();
    // clear_list keeps its default of false, so the pass adds to what the list already holds.
    const FileDealResult texture_pass = FileFilter::file_deal(paths, work, textures);
    result.texture_ok = texture_pass.is_ok;

    // The copy carries the names table over; only the pattern, the deleted text and the type
    // differ.
    FileDealOptions meshes = textures;
    meshes.pattern = setting_info.at(std::string(data.sk_input_filter_mesh())).get<std::string>();
    // Gives a mesh the key of its texture: "hero-mesh.obj" has the stem "hero-mesh", which becomes
    // "hero", the key that "hero.png" gave in the texture pass.
    meshes.replace_str = "-mesh";
    meshes.type_set = data.fi_mesh_type();
    const FileDealResult mesh_pass = FileFilter::file_deal(paths, work, meshes);
    result.mesh_ok = mesh_pass.is_ok;
    for (const auto* pass : {&texture_pass, &mesh_pass}) {
        for (const auto& path : pass->unreadable) {
            // A file whose name passes both patterns is reported by both passes, so a path is
            // added only if it is not there yet.
            if (std::find(result.unreadable.begin(), result.unreadable.end(), path) ==
                result.unreadable.end())
                result.unreadable.push_back(path);
        }
    }
    // Counted after both passes, so an item that got its texture and its mesh from this drop
    // counts as one.
    result.items = items_holding(work, paths);
    return result;
}

}  // namespace kestrune
