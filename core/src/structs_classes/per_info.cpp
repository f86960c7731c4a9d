// The work item.
#include "structs_classes/per_info.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/translation.h"
#include "platform/disk.h"
#include "platform/files.h"
#include "structs_classes/per_work_list.h"

namespace kestrune {

namespace {

// Takes UTF-8 text, as paths are stored here, and converts it first, so names outside ASCII reach
// the file system intact.
bool names_regular_file(const std::string& path) {
    return files::is_file(files::from_utf8(path));
}

// A flag as the tree shows it: True or False, in the interface language.
std::string bool_text(bool value) {
    return value ? tr("True") : tr("False");
}

// A path as the tree shows it: the placeholder for no file in the interface language.
std::string path_text(const std::string& path) {
    return path == empty_path ? tr("Empty") : path;
}

// The path goes through path_text, so a missing file shows the translated placeholder. set_tex
// builds its new node text here too, which keeps it in step with what append_item_tree drew.
std::string tex_text(const std::string& path) {
    return fill(tr("Texture文件路径：{path}"), {{"path", path_text(path)}});
}

std::string mesh_text(const std::string& path) {
    return fill(tr("Mesh文件路径：{path}"), {{"path", path_text(path)}});
}

std::string counted(std::string_view text, std::size_t count) {
    return fill(text, {{"count", std::to_string(count)}});
}

}  // namespace

// The base takes the moved strings, so the later initialisers read the stored members: val_ and
// this->name, not the parameters, which have been moved from by then. Without a table name the
// caller passes the index name as val, and both names start out equal.
PerInfo::PerInfo(std::string name, std::string val, bool has_cn)
    : BasicInfo(std::move(name), std::move(val)),
      cn_name_(val_),
      has_cn_(has_cn),
      name_source_(this->name) {}

// ---- paths and readiness ---------------------------------------------------------------------

std::string PerInfo::tex_path() const {
    std::lock_guard lock(mutex_);
    return tex_path_;
}

std::string PerInfo::mesh_path() const {
    std::lock_guard lock(mutex_);
    return mesh_path_;
}

// The caller must hold mutex_. The fields are read directly because tex_path() and mesh_path()
// would lock the same non-recursive mutex again.
void PerInfo::update_readiness_locked() {
    is_able_work_ = names_regular_file(tex_path_) && names_regular_file(mesh_path_);
}

// Path and readiness change under one lock, so a reader cannot see the new path together with the
// flag of the old one.
void PerInfo::set_tex_path(const std::string& path) {
    std::lock_guard lock(mutex_);
    tex_path_ = path;
    update_readiness_locked();
}

void PerInfo::set_mesh_path(const std::string& path) {
    std::lock_guard lock(mutex_);
    mesh_path_ = path;
    update_readiness_locked();
}

// Gives the stored flag without looking at the disk: a file deleted since the last path change
// still counts here, while is_able would notice it.
bool PerInfo::get_is_able_work() const {
    std::lock_guard lock(mutex_);
    return is_able_work_;
}

bool PerInfo::is_able_work() const {
    std::lock_guard lock(mutex_);
    return must_able_ || is_able_work_;
}

// Both paths are copied through the locking getters first, so the file tests run without holding
// the mutex.
bool PerInfo::is_able() const {
    const std::string tex = tex_path(), mesh = mesh_path();
    return names_regular_file(tex) && names_regular_file(mesh);
}

// Returns a joined copy, so the caller can walk it while another thread adds paths.
std::vector<std::string> PerInfo::unreadable() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out = unreadable_tex_;
    out.insert(out.end(), unreadable_mesh_.begin(), unreadable_mesh_.end());
    return out;
}

// A path already noted is not added again, so filing the same unreadable file twice reports it
// once. The order is that of the first report.
void PerInfo::add_unreadable(const std::string& path, bool texture) {
    std::lock_guard lock(mutex_);
    auto& paths = texture ? unreadable_tex_ : unreadable_mesh_;
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
}

bool PerInfo::must_able() const {
    std::lock_guard lock(mutex_);
    return must_able_;
}

void PerInfo::set_must_able(bool value) {
    std::lock_guard lock(mutex_);
    must_able_ = value;
}

// The flip reads and writes under one lock. Calling must_able() and then set_must_able() instead
// could lose a change made in between.
void PerInfo::transform_able() {
    std::lock_guard lock(mutex_);
    must_able_ = !must_able_;
}

bool PerInfo::is_save_as_cn() const {
    std::lock_guard lock(mutex_);
    return is_save_as_cn_;
}

void PerInfo::set_is_save_as_cn(bool value) {
    std::lock_guard lock(mutex_);
    is_save_as_cn_ = value;
}

std::string PerInfo::save_path() const {
    std::lock_guard lock(mutex_);
    return save_path_;
}

std::string PerInfo::export_file_name(const std::string& base) {
    // An empty name has no stem of its own: it is written like a name of dots.
    return files::safe_component(base.empty() ? "." : base) + ".png";
}

// Built from the finished file name rather than from base, so it goes through the same
// replacements as a real export. PerWorkList::build_skip depends on the two agreeing.
std::string PerInfo::export_stem(const std::string& base) {
    return files::split_ext(export_file_name(base)).stem;
}

// Reads cn_name_ directly, since cn_name() would lock the held mutex again. The display name is
// used unless set_is_save_as_cn turned that off.
void PerInfo::add_save(const std::string& folder) {
    std::lock_guard lock(mutex_);
    const std::string file = export_file_name(is_save_as_cn_ ? cn_name_ : name);
    save_path_ = files::to_utf8(files::from_utf8(folder) / files::from_utf8(file));
}

// Takes the full path as given: no folder is joined and the name is not passed through
// export_file_name, so the caller is responsible for both.
void PerInfo::set_single_path(const std::string& path) {
    std::lock_guard lock(mutex_);
    save_path_ = path;
}

// ---- display name ------------------------------------------------------------------------------

std::string PerInfo::cn_name() const {
    std::lock_guard lock(mutex_);
    return cn_name_;
}

bool PerInfo::has_cn() const {
    std::lock_guard lock(mutex_);
    return has_cn_;
}

// Looks up name_source_, not name, because an independent copy has a new name the table need not
// know. With source "abc" and suffix "-# 1", a table entry "X" gives "X-# 1"; a missing or empty
// entry gives "abc-# 1" and clears has_cn_. The result is also true when just has_cn_ changes, as
// when the table gains an entry equal to the index name.
bool PerInfo::apply_names(const NamesTable& names) {
    std::lock_guard lock(mutex_);
    const auto localised = names.find(name_source_);
    const bool has_cn = localised.has_value() && !localised->empty();
    std::string shown = (has_cn ? *localised : name_source_) + name_suffix_;
    if (shown == cn_name_ && has_cn == has_cn_) return false;
    cn_name_ = std::move(shown);
    has_cn_ = has_cn;
    return true;
}

// The name is copied once, so both nodes show the same text even if it is replaced meanwhile.
// Unset nodes are skipped, which makes this harmless for an item that was not drawn.
void PerInfo::show_names(TreeView& tree) const {
    const std::string shown = cn_name();
    if (tree_ID.is_set()) tree.set_text(tree_ID, shown);
    if (key.is_set()) tree.set_text(key, fill(tr("名称：{name}"), {{"name", shown}}));
}

// The new item is not shared yet, so its fields are filled without taking its own mutex. Readiness
// is copied, not tested again. The candidate lists, parent and sub_data keep their defaults; a
// field added to the class that a worker needs must be added here as well.
std::shared_ptr<PerInfo> PerInfo::snapshot() const {
    auto copy = std::make_shared<PerInfo>(name, val_);
    std::lock_guard lock(mutex_);
    copy->tex_path_ = tex_path_;
    copy->mesh_path_ = mesh_path_;
    copy->is_able_work_ = is_able_work_;
    copy->unreadable_tex_ = unreadable_tex_;
    copy->unreadable_mesh_ = unreadable_mesh_;
    copy->save_path_ = save_path_;
    copy->must_able_ = must_able_;
    copy->is_save_as_cn_ = is_save_as_cn_;
    copy->cn_name_ = cn_name_;
    copy->has_cn_ = has_cn_;
    copy->name_source_ = name_source_;
    copy->name_suffix_ = name_suffix_;
    return copy;
}

// ---- candidate files ---------------------------------------------------------------------------

std::pair<NodeId, std::string> PerInfo::set_tex(std::ptrdiff_t index) {
    // The index is checked before the setter runs, so a bad one leaves the path alone. In a list
    // that was never cleared, entry 0 is the placeholder, and choosing it unsets the texture. The
    // tree is not touched: the caller puts the returned text into the returned node.
    set_tex_path(more_tex[checked_list_position(index, more_tex.size())]);
    return {tex_id, tex_text(tex_path())};
}

std::pair<NodeId, std::string> PerInfo::set_mesh(std::ptrdiff_t index) {
    set_mesh_path(more_mesh[checked_list_position(index, more_mesh.size())]);
    return {mesh_id, mesh_text(mesh_path())};
}

void PerInfo::clear_tex() {
    tex_id = NodeId();
    more_tex.clear();
    // This setter locks by itself, so the lock for the unreadable list is taken afterwards in a
    // block of its own; holding it across the call would deadlock. more_tex is left without the
    // placeholder it was created with.
    set_tex_path(empty_path);
    {
        std::lock_guard lock(mutex_);
        unreadable_tex_.clear();
    }
    more_tex_per_id.clear();
}

void PerInfo::clear_mesh() {
    mesh_id = NodeId();
    more_mesh.clear();
    // Going through the setter also recomputes readiness, which a direct assignment to mesh_path_
    // would leave stale.
    set_mesh_path(empty_path);
    {
        std::lock_guard lock(mutex_);
        unreadable_mesh_.clear();
    }
    more_mesh_per_id.clear();
}

// ---- tree --------------------------------------------------------------------------------------

void PerInfo::append_to_tree(TreeView& tree, NodeId tree_root) {
    // tree_ID has to be set first, because append_item_tree hangs its nodes under it.
    tree_ID = tree.append(tree_root, cn_name());
    append_item_tree(tree);
}

// The id lists are emptied before drawing so that entry i of more_tex_per_id belongs to
// more_tex[i], and likewise for meshes; find_in_each hands that position on as an index. Nodes
// drawn earlier are not removed here.
void PerInfo::append_item_tree(TreeView& tree) {
    more_tex_per_id.clear();
    more_mesh_per_id.clear();

    // The forced flag counts here, so an item forced by hand is coloured like a ready one.
    std::optional<Colour> key_colour;
    if (is_able_work()) key_colour = Colour{253, 86, 255};
    key = tree.append(tree_ID, fill(tr("名称：{name}"), {{"name", cn_name()}}), key_colour);
    tree.append(tree_ID, fill(tr("索引名称：{name}"), {{"name", name}}));

    tex_id = tree.append(tree_ID, tex_text(tex_path()));
    // The count includes the placeholder while it is in the list: a new item shows 1, and 3 after
    // two textures were filed.
    const NodeId other_tex =
        tree.append(tree_ID, counted(tr("其他Texture路径({count})"), more_tex.size()));
    for (const auto& path : more_tex)
        more_tex_per_id.push_back(tree.append(other_tex, path_text(path)));

    mesh_id = tree.append(tree_ID, mesh_text(mesh_path()));
    const NodeId other_mesh =
        tree.append(tree_ID, counted(tr("其他Mesh路径({count})"), more_mesh.size()));
    for (const auto& path : more_mesh)
        more_mesh_per_id.push_back(tree.append(other_mesh, path_text(path)));

    const NodeId actions = tree.append(tree_ID, tr("功能按键"));
    struct Action {
        int position;
        std::string text;
        Colour colour;
    };
    // The positions come from data and must lie within 0 to 5, as they index the six slots of
    // action_group unchecked.
    const Action list[] = {
        {data.at_independent(), tr("将当前的组合独立"), {255, 0, 166}},
        {data.at_face_match(), tr("为当前立绘添加附加表情"), {0, 16, 166}},
        {data.at_atlas_split(), tr("进行Q版小人切割"), {140, 0, 166}},
        {data.at_set_able(),
         fill(tr("强制转换为可还原状态【当前{state}】"), {{"state", bool_text(must_able())}}),
         {255, 177, 166}},
        {data.at_split_only(), tr("仅进行立绘还原切割 "), {248, 66, 255}},
        {data.at_remove_item(), tr("删除该元素 "), {248, 0, 255}},
    };
    // Nodes appear in the order of the list above but are stored under their position, which is
    // the index find_action gives back.
    for (const auto& action : list)
        action_group[static_cast<std::size_t>(action.position)] =
            tree.append(actions, action.text, action.colour);
}

std::pair<bool, std::shared_ptr<PerInfo>> PerInfo::build_sub(bool value_type, bool file_type,
                                                             std::ptrdiff_t index) const {
    // has_cn() locks, so it is called before the block below takes the mutex. The display name is
    // then copied with its source and suffix, so the three match.
    auto sub = std::make_shared<PerInfo>(name, val_, has_cn());
    {
        std::lock_guard lock(mutex_);
        sub->cn_name_ = cn_name_;
        sub->name_source_ = name_source_;
        sub->name_suffix_ = name_suffix_;
    }
    // For a single node the current path is taken and index is ignored; otherwise index picks a
    // candidate and must lie within the list.
    const bool single = value_type == GlobalData::td_single();
    const bool texture = file_type == GlobalData::td_texture_type();
    if (single) {
        if (texture)
            sub->set_tex_path(tex_path());
        else
            sub->set_mesh_path(mesh_path());
    } else if (texture) {
        sub->set_tex_path(more_tex[checked_list_position(index, more_tex.size())]);
    } else {
        sub->set_mesh_path(more_mesh[checked_list_position(index, more_mesh.size())]);
    }
    // When a mesh is previewed, the texture path of sub is still the placeholder, so the flag
    // speaks of the texture and not of the mesh.
    return {names_regular_file(sub->tex_path()), sub};
}

std::shared_ptr<PerInfo> PerInfo::independent(const std::string& new_name, TreeView& tree,
                                              NodeId tree_root) {
    // sub_data starts at 1, so the copies of "X" show as "X-# 1", then "X-# 2". Copying "X-# 1"
    // itself gives "X-# 1-# 1": the suffix is added both to the shown name and to name_suffix_, so
    // a later apply_names rebuilds the same text.
    const std::string suffix = "-# " + std::to_string(sub_data);
    auto copy = std::make_shared<PerInfo>(new_name, cn_name() + suffix, has_cn());
    {
        std::lock_guard lock(mutex_);
        copy->name_source_ = name_source_;
        copy->name_suffix_ = name_suffix_ + suffix;
    }
    // Just the current pairing goes over; the candidate lists of the copy hold nothing but the
    // placeholder.
    copy->set_tex_path(tex_path());
    copy->set_mesh_path(mesh_path());
    copy->append_to_tree(tree, tree_root);
    // An item outside a list is still copied and drawn, but stored nowhere. The copy gets the same
    // parent, so copies made from it land in that list too.
    if (parent != nullptr) {
        parent->store(new_name, copy);
        copy->parent = parent;
    }
    ++sub_data;
    return copy;
}

// Matches a part of the text, so an empty name would be found in every text.
bool PerInfo::contains_in(const std::string& text) const {
    return text.find(name) != std::string::npos || text.find(cn_name()) != std::string::npos;
}

// Unlike the overload above, an entry has to equal one of the names in full.
bool PerInfo::contains_in(const std::vector<std::string>& texts) const {
    return std::find(texts.begin(), texts.end(), name) != texts.end() ||
           std::find(texts.begin(), texts.end(), cn_name()) != texts.end();
}

}  // namespace kestrune
