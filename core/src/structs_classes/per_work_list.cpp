// The work list.
#include "structs_classes/per_work_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/text.h"
#include "platform/disk.h"
#include "platform/file_names.h"
#include "platform/files.h"

namespace kestrune {

namespace {

// A numbered copy of an asset: a space, '#' and digits before the extension.
const rx::Regex& numbered_texture() {
    // The pattern is built once, on first use. It is tested against the whole path, so the leading
    // part covers the folders as well.
    static const rx::Regex re(R"(.+\s#\d+\.png)", {.ignore_case = true});
    return re;
}
const rx::Regex& numbered_mesh() {
    static const rx::Regex re(R"(.+\s#\d+\.obj)", {.ignore_case = true});
    return re;
}
// Tied to the end of the stem, so "a #1 #2" loses " #2" and keeps " #1".
const rx::Regex& number_suffix() {
    static const rx::Regex re(R"(\s#\d+(\[alpha\])?$)");
    return re;
}

}  // namespace

// A name that is already held never gets a second item, so its files and flags survive a repeated
// import.
std::string PerWorkList::append_name(const std::string& name, const NamesTable& names, bool) {
    if (contains(name)) {
        get(name)->apply_names(names);
        return name;
    }
    const auto localised = names.find(name);
    // An empty entry counts as no name, by the same rule as PerInfo::apply_names; applying the
    // same table again therefore reports no change.
    const bool has_cn = localised.has_value() && !localised->empty();
    auto item = std::make_shared<PerInfo>(name, has_cn ? *localised : name, has_cn);
    // parent is a bare pointer through which independent stores its copies, so this list must
    // outlive that use and stay at its address. Views share the items, and their parent remains
    // this list.
    item->parent = this;
    store(name, std::move(item));
    return name;
}

std::size_t PerWorkList::apply_names(const NamesTable& names) {
    std::size_t changed = 0;
    for (const auto& item : items())
        if (item->apply_names(names)) ++changed;
    return changed;
}

void PerWorkList::show_names(TreeView& tree) const {
    for (const auto& item : items()) item->show_names(tree);
}

// Works in a fixed order: find the key, note an unreadable path and stop, add the path to the
// candidates, then decide whether it becomes the current one.
void PerWorkList::file_path(const std::string& path, const std::optional<std::string>& key,
                            bool texture) {
    const auto file = files::from_utf8(path);
    const bool readable = files::is_file(file);

    bool numbered_copy = false;
    std::string item_key;
    if (key) {
        item_key = *key;
    } else {
        item_key = files::split_ext(files::to_utf8(file.filename())).stem;
        // As a texture, "dir/abc #2.png" has the stem "abc #2", counts as numbered and is filed
        // under "abc". With a key given by the caller this test is skipped, and numbered_copy
        // stays false.
        numbered_copy = (texture ? numbered_texture() : numbered_mesh()).matches(path);
        if (numbered_copy) {
            if (auto m = number_suffix().search(item_key)) item_key.erase(m->begin);
        }
    }
    // Under a key that is not held, an unreadable path is dropped quietly, whereas a readable one
    // goes on to get, which throws.
    if (!readable) {
        // Kept with its item, so that an export says why the item was not restored.
        if (contains(item_key)) get(item_key)->add_unreadable(path, texture);
        return;
    }
    const auto& item = get(item_key);
    auto& candidates = texture ? item->more_tex : item->more_mesh;
    // The same path text is listed once, but filing it again can still make it current below.
    if (std::find(candidates.begin(), candidates.end(), path) == candidates.end())
        candidates.push_back(path);

    const std::string current = texture ? item->tex_path() : item->mesh_path();
    const std::string folder = lower_ascii(files::to_utf8(file.parent_path()));
    // A path becomes current when there is none yet, when its folder name ends in texture2d (or
    // mesh), or when it is not a numbered copy. So "other/abc #1.png" does not displace a chosen
    // "abc.png" and remains a candidate, while a later plain file replaces the earlier one. The
    // literal is empty_path in lower case and must change with it.
    if (lower_ascii(current) == "empty" || folder.ends_with(texture ? "texture2d" : "mesh") ||
        !numbered_copy) {
        if (texture)
            item->set_tex_path(path);
        else
            item->set_mesh_path(path);
    }
}

void PerWorkList::set_tex(const std::string& path, const std::optional<std::string>& key) {
    file_path(path, key, true);
}

void PerWorkList::set_mesh(const std::string& path, const std::optional<std::string>& key) {
    file_path(path, key, false);
}

// Gives shared pointers in key order, collected in a vector of their own, so a caller's loop is
// not upset when the list gains items meanwhile. Every key in key_list_ must be in info_dict_, or
// at throws.
std::vector<PerWorkList::Item> PerWorkList::items() const {
    std::vector<Item> out;
    out.reserve(size());
    for (const auto& key : key_list_) out.push_back(info_dict_.at(key));
    return out;
}

void PerWorkList::show_in_tree(TreeView& tree, NodeId root) {
    for (const auto& item : items()) item->append_to_tree(tree, root);
}

PerWorkList::FindById PerWorkList::find_by_id(NodeId id) const {
    // Items that were not drawn hold unset nodes, and an unset id would match the first of them.
    if (!id.is_set()) return {};
    for (const auto& key : key_list_) {
        const auto& item = info_dict_.at(key);
        if (item->tree_ID == id) return {true, item};
    }
    return {};
}

// Tells which path node was hit: a current path gives td_single with index 0, a candidate gives
// td_list_item with its position.
PerWorkList::FindEach PerWorkList::find_in_each(NodeId id) const {
    if (!id.is_set()) return {};
    auto holds = [id](const std::vector<NodeId>& ids) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    // The last item in key order that holds the node.
    for (auto k = key_list_.rbegin(); k != key_list_.rend(); ++k) {
        const auto& item = info_dict_.at(*k);
        if (item->tex_id == id)
            return {true, GlobalData::td_single(), GlobalData::td_texture_type(), 0, item};
        if (item->mesh_id == id)
            return {true, GlobalData::td_single(), GlobalData::td_mesh_type(), 0, item};
        if (holds(item->more_tex_per_id)) {
            const auto& ids = item->more_tex_per_id;
            // The position in the id list is also the position in more_tex, so it can be passed to
            // set_tex or build_sub. Files added after drawing go to the end and do not shift it.
            return {true, GlobalData::td_list_item(), GlobalData::td_texture_type(),
                    std::find(ids.begin(), ids.end(), id) - ids.begin(), item};
        }
        if (holds(item->more_mesh_per_id)) {
            const auto& ids = item->more_mesh_per_id;
            return {true, GlobalData::td_list_item(), GlobalData::td_mesh_type(),
                    std::find(ids.begin(), ids.end(), id) - ids.begin(), item};
        }
    }
    return {};
}

// The index is the slot in action_group, that is the position the item's data assigned to the
// action, not the order in which the nodes are drawn.
PerWorkList::FindAction PerWorkList::find_action(NodeId id) const {
    if (!id.is_set()) return {};
    for (const auto& key : key_list_) {
        const auto& item = info_dict_.at(key);
        const auto& group = item->action_group;
        const auto it = std::find(group.begin(), group.end(), id);
        if (it != group.end()) return {true, static_cast<int>(it - group.begin()), item};
    }
    return {};
}

// Lets the filters below work on a plain PerInfo; the resulting list holds the same shared items,
// not copies.
template <class Keep>
PerWorkList PerWorkList::view(Keep keep) const {
    return filtered<PerWorkList>(*this, [&](const Item& item) { return keep(*item); });
}

// Compares pointers, not names, so the very items of this list must be passed. This list stays as
// it is; the result is a new one.
PerWorkList PerWorkList::remove(const std::vector<Item>& items) const {
    return filtered<PerWorkList>(*this, [&](const Item& item) {
        return std::find(items.begin(), items.end(), item) == items.end();
    });
}

// The items are shared, so clearing through a view clears them in the list it came from too.
void PerWorkList::clear_tex() {
    for (const auto& item : items()) item->clear_tex();
}

void PerWorkList::clear_mesh() {
    for (const auto& item : items()) item->clear_mesh();
}

// Uses the real readiness without the forced flag: an item forced by hand whose files are missing
// goes to build_unable.
PerWorkList PerWorkList::build_able() const {
    return view([](const PerInfo& item) { return item.get_is_able_work(); });
}

PerWorkList PerWorkList::build_unable() const {
    return view([](const PerInfo& item) { return !item.get_is_able_work(); });
}

// Index name and display name are joined without a separator, so one search covers both. An item
// without a localised name "abc" gives "abcabc".
std::vector<std::string> PerWorkList::build_search() const {
    std::vector<std::string> out;
    for (const auto& item : items()) out.push_back(item->name + item->cn_name());
    return out;
}

std::vector<std::pair<std::size_t, std::string>> PerWorkList::build_filter() const {
    std::vector<std::pair<std::size_t, std::string>> out;
    for (std::size_t i = 0; i < key_list_.size(); ++i)
        out.emplace_back(i, info_dict_.at(key_list_[i])->name);
    return out;
}

PerWorkList PerWorkList::build_skip(const std::vector<std::string>& paths) const {
    // A name counts as present as the file system compares names (on Windows, whatever its case).
    files::NameSet stems;
    for (const auto& path : paths)
        stems.insert(files::split_ext(files::to_utf8(files::from_utf8(path).filename())).stem);
    // Exports are named through export_stem, so compare with what an export of each name wrote.
    return view([&](const PerInfo& item) {
        // Both names are tested because an export may have been written under either, depending on
        // is_save_as_cn.
        return stems.contains(PerInfo::export_stem(item.name)) ||
               stems.contains(PerInfo::export_stem(item.cn_name()));
    });
}

PerWorkList PerWorkList::build_from_indexes(const std::vector<std::ptrdiff_t>& indexes) const {
    PerWorkList out;
    for (auto index : indexes) {
        const auto& item = at(index);
        // Repeated indexes such as 2, 2 yield the item once.
        if (!out.contains(item->name)) out.store(item->name, item);
    }
    return out;
}

PerWorkList PerWorkList::build_from_pattern(const rx::Regex& pattern) const {
    // Tests the index name alone; the display name plays no part.
    return view([&](const PerInfo& item) { return pattern.matches(item.name); });
}

}  // namespace kestrune
