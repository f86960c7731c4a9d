// PerWorkList: the work items keyed by index name, in the order of first import. Pairs texture
// and mesh files into items, draws them in the tree, finds items by node, builds views.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/regex.h"
#include "structs_classes/basic_class.h"
#include "structs_classes/names_table.h"
#include "structs_classes/per_info.h"

namespace kestrune {

class PerWorkList : public BasicInfoList<PerInfo> {
  public:
    using Item = std::shared_ptr<PerInfo>;

    PerWorkList() = default;
    // Stores the items themselves: a view shares its items with the list it came from.
    explicit PerWorkList(const std::vector<Item>& items) : BasicInfoList(items) {}

    // Creates the item of a new name, with its localised name from the table; an item that is
    // held already takes the table's name (a folder dropped again picks up a table saved since).
    // Gives the name.
    std::string append_name(const std::string& name, const NamesTable& names, bool has_cn = false);
    // Every item takes the display name the table gives (PerInfo::apply_names); gives how many
    // changed. The tree is not touched: show_names draws them.
    std::size_t apply_names(const NamesTable& names);
    // Puts every item's display name into its nodes. Only for the list the tree shows: the
    // nodes of items it does not show are gone.
    void show_names(TreeView& tree) const;

    // Files an existing file as a texture (mesh) of the item under `key`, or, without a key,
    // under the key its file name gives; a key that is not held is a KeyError. A path that names
    // no regular file is not filed: the item of its key, if held, notes it as unreadable.
    void set_tex(const std::string& path, const std::optional<std::string>& key = std::nullopt);
    void set_mesh(const std::string& path, const std::optional<std::string>& key = std::nullopt);

    void show_in_tree(TreeView& tree, NodeId root);

    struct FindById {
        bool is_ok = false;
        Item target;
    };
    struct FindEach {
        bool is_ok = false;
        bool value_type = false;
        bool file_type = false;
        std::ptrdiff_t index = -1;
        Item target;
    };
    struct FindAction {
        bool is_ok = false;
        int index = -1;
        Item target;
    };
    FindById find_by_id(NodeId id) const;
    FindEach find_in_each(NodeId id) const;
    FindAction find_action(NodeId id) const;

    PerWorkList remove(const std::vector<Item>& items) const;
    void clear_tex();
    void clear_mesh();

    // ---- views (new lists of the same items) ------------------------------------------------

    PerWorkList build_able() const;
    PerWorkList build_unable() const;
    std::vector<std::string> build_search() const;
    std::vector<std::pair<std::size_t, std::string>> build_filter() const;
    // The items an export already wrote into a folder holding `paths`, their names compared as
    // the file system compares them (files::same_name).
    PerWorkList build_skip(const std::vector<std::string>& paths) const;
    PerWorkList build_from_indexes(const std::vector<std::ptrdiff_t>& indexes) const;
    PerWorkList build_from_pattern(const rx::Regex& pattern) const;

    std::vector<Item> items() const;

  private:
    template <class Keep>
    PerWorkList view(Keep keep) const;
    void file_path(const std::string& path, const std::optional<std::string>& key, bool texture);
};

}  // namespace kestrune
