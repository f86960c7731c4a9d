// The comparison of a loaded names table with the current one: each loaded entry classed as
// existing, new or covering, shown in a tree and turned into the maps the update dialog merges.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/json_text.h"
#include "structs_classes/basic_class.h"
#include "structs_classes/names_table.h"
#include "structs_classes/tree_view.h"

namespace kestrune {

// The class of a compared entry: the key is held with an equal value, is not held, or is held
// with another value.
enum LocationState { EXIST = 0, NEW = 1, COVER = 2 };

class LocationList;

class PerLocation : public BasicInfo<std::string> {
  public:
    PerLocation(std::string key, std::string value, const LocationList* parent,
                LocationState state = EXIST)
        : BasicInfo(std::move(key), std::move(value)), state(state), parent(parent) {}

    // 键->"{key}"；值->"{value}"
    std::string to_string() const;

    // Appends this entry and its detail nodes under the group node of its class.
    void add_to_tree(TreeView& tree, NodeId exist_root, NodeId new_root, NodeId cover_root) const;

    LocationState state;
    const LocationList* parent;
    std::string old_data;  // the current value, for a COVER entry only
};

// One comparison. The entries point back at the list, so a list is never copied or moved.
class LocationList : public BasicInfoList<PerLocation> {
  public:
    LocationList() = default;
    explicit LocationList(const std::vector<Ptr>& items) : BasicInfoList(items) {}
    LocationList(const LocationList&) = delete;
    LocationList& operator=(const LocationList&) = delete;

    // Classes every member of `value_new` (an object of strings) against `values`, in the
    // loaded order. ValueError, before anything is stored, when `value_new` is not such an object.
    void compare(const NamesTable& values, const json::Json& value_new);

    // The three group nodes under `root` (existing, covering, new) and every entry below its own.
    void add_to_tree(TreeView& tree, NodeId root);

    // Key -> loaded value, in the list's order: NEW and COVER, NEW only, COVER only.
    json::Json transform_all() const;
    json::Json transform_new() const;
    json::Json transform_cover() const;

    int exist_count = 0;
    int cover_count = 0;
    int new_count = 0;
    NodeId exist_root;
    NodeId cover_root;
    NodeId new_root;

  private:
    template <class Keep>
    json::Json transform(Keep keep) const;
};

// Why `table` cannot serve as a loaded names table (its top level is not an object, or a value
// is not a string), as a text for the user; nothing when it can.
std::optional<std::string> loaded_table_fault(const json::Json& table);

// A loaded names table read straight from its text `what` gave (a file, an address), member by
// member, so that its memory follows the table and not the text. ValueError "{what} 的{fault}"
// in the words of loaded_table_fault, or saying that the text is not JSON; IoError when memory
// runs out.
json::Json parse_loaded_table(std::string_view text, std::string_view what);

}  // namespace kestrune
