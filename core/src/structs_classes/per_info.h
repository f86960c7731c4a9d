// PerInfo: one painting as the program works on it — its names, its texture and mesh files,
// readiness, export path, and its subtree in the main window's tree.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "static_classes/static_data.h"
#include "structs_classes/basic_class.h"
#include "structs_classes/names_table.h"
#include "structs_classes/tree_view.h"

namespace kestrune {

class PerWorkList;

// The text that stands for a missing path.
inline constexpr const char* empty_path = "Empty";

class PerInfo : public BasicInfo<std::string> {
  public:
    PerInfo(std::string name, std::string val, bool has_cn = false);

    // ---- paths and readiness (guarded: workers read them while the GUI thread may write) ---

    std::string tex_path() const;
    std::string mesh_path() const;
    // Assigning a path recomputes readiness: both current paths name existing regular files.
    void set_tex_path(const std::string& path);
    void set_mesh_path(const std::string& path);

    // Real readiness, as of the last change of either path.
    bool get_is_able_work() const;
    // Readiness with the forced flag counted.
    bool is_able_work() const;
    // Tests both files afresh; stores nothing.
    bool is_able() const;

    // The files filed for this item that could not be read (no regular file was behind the path
    // then), textures first. An item left unrestorable by them is a failure of an export.
    std::vector<std::string> unreadable() const;
    void add_unreadable(const std::string& path, bool texture);

    bool must_able() const;
    void set_must_able(bool value);
    void transform_able();

    bool is_save_as_cn() const;
    void set_is_save_as_cn(bool value);

    std::string save_path() const;
    // save_path becomes the folder joined with the export file name of cn_name (or of name).
    void add_save(const std::string& folder);
    void set_single_path(const std::string& path);

    // The file name an export of `base` gets: base made a safe path component, then ".png".
    static std::string export_file_name(const std::string& base);
    // The stem of that file name: what an export of `base` is recognised by in a folder.
    static std::string export_stem(const std::string& base);

    // ---- display name (guarded: a names table saved in the window replaces it while an
    //      export may be reading it) ------------------------------------------------------------

    // The localised display name: the text of the item's node.
    std::string cn_name() const;
    // Whether the names table gave the display name.
    bool has_cn() const;
    // Takes the display name the table now gives: the localised name of the index name the item
    // was made from, or that index name itself, followed by the suffix of an independent copy.
    // True when the display name changed.
    bool apply_names(const NamesTable& names);
    // Puts the display name into the item's node and its "名称：" node, where they are drawn.
    void show_names(TreeView& tree) const;

    // A free copy of the item's files, flags and names as they are now, for a worker that must
    // not see later changes (an export keeps the names it started with). No tree nodes.
    std::shared_ptr<PerInfo> snapshot() const;

    // ---- candidate files --------------------------------------------------------------------

    std::vector<std::string>& get_select(bool type_is) { return type_is ? more_tex : more_mesh; }
    // Makes entry `index` of more_tex (more_mesh) current; gives the node and its new text.
    // IndexError outside the list (a negative index counts from the end); nothing changes then.
    std::pair<NodeId, std::string> set_tex(std::ptrdiff_t index);
    std::pair<NodeId, std::string> set_mesh(std::ptrdiff_t index);
    void clear_tex();
    void clear_mesh();

    // ---- tree -------------------------------------------------------------------------------

    void append_to_tree(TreeView& tree, NodeId tree_root);
    void append_item_tree(TreeView& tree);

    // A free item that holds one path of this item, for previewing it: (texture exists, item).
    std::pair<bool, std::shared_ptr<PerInfo>> build_sub(bool value_type, bool file_type,
                                                        std::ptrdiff_t index) const;

    // An independent copy of the current pairing under `name`, drawn under `tree_root` and
    // stored in this item's work list.
    std::shared_ptr<PerInfo> independent(const std::string& name, TreeView& tree, NodeId tree_root);

    // name or cn_name is part of the text / one of the entries.
    bool contains_in(const std::string& text) const;
    bool contains_in(const std::vector<std::string>& texts) const;

    // ---- fields -----------------------------------------------------------------------------

    int sub_data = 1;
    GlobalData data;
    std::vector<std::string> more_tex{empty_path};
    std::vector<std::string> more_mesh{empty_path};
    PerWorkList* parent = nullptr;

    NodeId key;
    NodeId tree_ID;
    NodeId tex_id;
    std::vector<NodeId> more_tex_per_id;
    NodeId mesh_id;
    std::vector<NodeId> more_mesh_per_id;
    std::array<NodeId, 6> action_group{};

  private:
    void update_readiness_locked();

    mutable std::mutex mutex_;
    std::string tex_path_ = empty_path;
    std::string mesh_path_ = empty_path;
    bool is_able_work_ = false;
    std::vector<std::string> unreadable_tex_;
    std::vector<std::string> unreadable_mesh_;
    std::string save_path_;
    bool must_able_ = false;
    bool is_save_as_cn_ = true;
    std::string cn_name_;
    bool has_cn_ = false;
    // The names-table key the display name comes from and what follows it ("-# 1" and so on for
    // independent copies): an independent copy is named after its origin's key.
    std::string name_source_;
    std::string name_suffix_;
};

}  // namespace kestrune
