// Import of dropped files and folder listing.
#include "static_classes/file_read.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <system_error>

#include "base/errors.h"
#include "base/text.h"
#include "base/translation.h"
#include "platform/disk.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/os_error.h"

namespace kestrune {

namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string name;  // what the key comes from (a file name)
    std::string path;  // what is filed
};

// A number suffix directly before .png or .obj, removed for the pattern test only.
const rx::Regex& suffix_before_extension() {
    static const rx::Regex re(R"(\s#\d+?(?=\.png|\.obj))", {.ignore_case = true});
    return re;
}

const rx::Regex& trailing_suffix() {
    static const rx::Regex re(R"(\s#\d+?$)", {.ignore_case = true});
    return re;
}

std::string base_name(const std::string& path) {
    return files::to_utf8(files::from_utf8(path).filename());
}

void erase_all(std::string& text, const std::string& what) {
    if (what.empty()) return;
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos))
        text.erase(pos, what.size());
}

// Names that are not UTF-8 can be neither shown nor matched; they are left out with a note.
bool usable(const std::string& text) {
    if (is_valid_utf8(text)) return true;
    std::cerr << "Kestrune: skipping a file whose name is not valid UTF-8" << std::endl;
    return false;
}

// Files the kept entries into the list; `count` is what the list held before.
FileDealResult file_kept(const std::vector<const Entry*>& kept, std::size_t count,
                         PerWorkList& list, const FileDealOptions& options, bool texture,
                         bool mesh) {
    static const NamesTable no_names;
    const NamesTable& names = options.names ? *options.names : no_names;
    try {
        for (const Entry* entry : kept) {
            const std::string key =
                list.append_name(import_key(entry->name, options.replace_str), names);
            if (texture) list.set_tex(entry->path, key);
            if (mesh) list.set_mesh(entry->path, key);
        }
    } catch (const TypeError& e) {
        return {false, fill(tr("导入失败，发生错误！{reason}"), {{"reason", e.what()}}), {}};
    } catch (const KeyError& e) {
        return {false, fill(tr("导入失败，发生错误！{reason}"), {{"reason", e.what()}}), {}};
    } catch (const RuntimeFailure& e) {
        return {false, fill(tr("导入失败，发生错误！{reason}"), {{"reason", e.what()}}), {}};
    }
    if (kept.empty()) return {false, tr("导入完成，无新增项！"), {}};
    return {true,
            fill(tr("导入成功！ 成功导入{count}个！"),
                 {{"count", std::to_string(count + kept.size())}}),
            {}};
}

FileDealResult deal(const std::vector<Entry>& entries, std::size_t count, PerWorkList& list,
                    const FileDealOptions& options) {
    const rx::Regex pattern(options.pattern);
    const bool texture = options.type_set == GlobalData::fi_texture_type();
    const bool mesh = options.type_set == GlobalData::fi_mesh_type();

    if (options.clear_list) {
        if (mesh) list.clear_mesh();
        if (texture) list.clear_tex();
        count = 0;
    }
    if (entries.empty()) return {false, tr("导入失败，无导入项！"), {}};

    std::vector<const Entry*> kept;
    std::vector<std::string> unreadable;
    for (const auto& entry : entries) {
        if (!usable(entry.name) || !usable(entry.path)) continue;
        if (!import_passes(pattern, entry.name)) continue;
        kept.push_back(&entry);
        // Still filed: the item notes it, and an export of the item says why it failed.
        if (!files::is_file(files::from_utf8(entry.path))) unreadable.push_back(entry.path);
    }
    FileDealResult result = file_kept(kept, count, list, options, texture, mesh);
    result.unreadable = std::move(unreadable);
    return result;
}

}  // namespace

std::string import_tested_name(const std::string& name) {
    return suffix_before_extension().replace_all(name, "");
}

bool import_passes(const rx::Regex& pattern, const std::string& name) {
    return pattern.matches(import_tested_name(name));
}

std::string import_key(const std::string& name, const std::string& replace_str) {
    std::string key = files::split_ext(name).stem;
    erase_all(key, replace_str);
    return trailing_suffix().replace_all(key, "");
}

FileDealResult FileFilter::file_deal(const std::vector<std::string>& paths, PerWorkList& info_list,
                                     const FileDealOptions& options) {
    std::vector<Entry> entries;
    entries.reserve(paths.size());
    for (const auto& path : paths) entries.push_back({base_name(path), path});
    return deal(entries, info_list.size(), info_list, options);
}

FileDealResult FileFilter::file_deal(const std::vector<std::pair<std::string, std::string>>& map,
                                     PerWorkList& info_list, const FileDealOptions& options) {
    std::vector<Entry> entries;
    entries.reserve(map.size());
    for (const auto& [name, path] : map) entries.push_back({name, path});
    return deal(entries, map.size(), info_list, options);
}

namespace {

// Lists one folder into `out`; with `unreadable` given, a folder that cannot be listed is noted
// there instead of failing the whole listing.
void list_folder(const fs::path& dir, const rx::Regex& skip, std::set<files::FileIdentity>& visited,
                 std::vector<std::string>& out, std::vector<std::string>* unreadable) {
    // A folder reached twice (through a link back up the tree) is listed once.
    const std::optional<files::FileIdentity> identity = files::file_identity(dir);
    if (identity && !visited.insert(*identity).second) return;

    std::error_code error;
    std::vector<files::FolderEntry> entries = files::list_folder(dir, error);
    if (error) {
        if (!unreadable) throw IoError(files::failure(files::Action::list_folder, dir, error));
        unreadable->push_back(files::to_utf8(dir));
        return;
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path.filename() < b.path.filename(); });

    std::vector<fs::path> folders;
    for (const auto& entry : entries) {
        const std::string name = files::to_utf8(entry.path.filename());
        if (!usable(name)) continue;
        // Links are followed; whatever is not a folder is passed on, so that a file that
        // cannot be read is named rather than left out.
        if (entry.kind == files::Kind::folder) {
            folders.push_back(entry.path);
        } else if (!skip.matches(name)) {
            out.push_back(files::to_utf8(entry.path));
        }
    }
    for (const auto& folder : folders) list_folder(folder, skip, visited, out, unreadable);
}

}  // namespace

std::vector<std::string> FileFilter::all_file(const std::string& dir_name,
                                              const std::string& skip_type) {
    const rx::Regex skip(skip_type, {.ignore_case = true});
    std::set<files::FileIdentity> visited;
    std::vector<std::string> out;
    list_folder(files::from_utf8(dir_name), skip, visited, out, nullptr);
    return out;
}

std::vector<std::string> FileFilter::all_file(const std::string& dir_name,
                                              const std::string& skip_type,
                                              std::vector<std::string>& unreadable) {
    const rx::Regex skip(skip_type, {.ignore_case = true});
    std::set<files::FileIdentity> visited;
    std::vector<std::string> out;
    list_folder(files::from_utf8(dir_name), skip, visited, out, &unreadable);
    return out;
}

}  // namespace kestrune
