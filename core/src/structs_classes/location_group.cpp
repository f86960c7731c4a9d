// The comparison of a loaded names table with the current one.
#include "structs_classes/location_group.h"

#include "base/errors.h"
#include "base/translation.h"
#include "formats/json_stream.h"
#include "structs_classes/names_table.h"

namespace kestrune {

namespace {}  // namespace

// Classes the entries of a loaded names table against the current one, shows them in a tree and
// hands back the ones to merge. parse_loaded_table reads text into a JSON object, and
// LocationList::compare turns the members of such an object into PerLocation entries, each with a
// state, and counts them. add_to_tree and the transform methods then read those states, so compare
// has to come before them.
std::string PerLocation::to_string() const {
    return fill(tr("键->\"{key}\"；值->\"{value}\""), {{"key", name}, {"value", val_}});
}

void PerLocation::add_to_tree(TreeView& tree, NodeId exist_root, NodeId new_root,
                              NodeId cover_root) const {
    NodeId group;
    switch (state) {
        case EXIST:
            group = exist_root;
            break;
        case NEW:
            group = new_root;
            break;
        case COVER:
            group = cover_root;
            break;
        // A state outside the three has no group to go under, so the entry adds no node.
        default:
            return;
    }
    const NodeId node = tree.append(group, to_string());
    // The detail texts quote with ” before and “ after the value, the way users know them.
    tree.append(node, fill(tr("本地化原始名：”{name}“"), {{"name", name}}));
    // Only a COVER entry has a replaced value to show, so it gets three detail nodes where the
    // others get two.
    if (state == COVER)
        tree.append(node, fill(tr("原始本地化名称：”{name}“"), {{"name", old_data}}));
    tree.append(node, fill(tr("本地化名：”{name}“"), {{"name", val_}}));
}

// With current {a:1, b:2} and loaded {a:1, b:3, c:4}, a stays EXIST, b becomes COVER with old_data
// 2, and c becomes NEW. The counts only ever go up here, so each comparison needs its own list.
void LocationList::compare(const NamesTable& values, const json::Json& value_new) {
    // Checking the whole table first means get<std::string> below cannot meet another type, and a
    // refused table leaves the entries and counts as they were.
    if (auto fault = loaded_table_fault(value_new)) throw ValueError(*fault);
    for (const auto& [key, value] : value_new.items()) {
        auto entry = std::make_shared<PerLocation>(key, value.get<std::string>(), this);
        const std::optional<std::string> current = values.find(key);
        if (!current) {
            entry->state = NEW;
            ++new_count;
        } else if (*current == entry->val()) {
            ++exist_count;
        } else {
            entry->state = COVER;
            entry->old_data = *current;
            ++cover_count;
        }
        store(key, std::move(entry));
    }
}

void LocationList::add_to_tree(TreeView& tree, NodeId root) {
    const auto counted = [](std::string_view text, int count) {
        return fill(text, {{"count", std::to_string(count)}});
    };
    // The group nodes must exist before the entries can be appended under them. Their titles take
    // the counts as they stand now, so a later change to a count does not reach the tree.
    exist_root = tree.append(root, counted(tr("已经存在的本地化资源（{count}）"), exist_count));
    cover_root = tree.append(root, counted(tr("覆盖原有的本地化资源（{count}）"), cover_count));
    new_root = tree.append(root, counted(tr("新增的的本地化资源（{count}）"), new_count));
    for (const auto& key : keys()) get(key)->add_to_tree(tree, exist_root, new_root, cover_root);
}

// Walks the keys in list order and keeps the loaded value, never old_data, of each entry whose
// state passes `keep`. For a EXIST, b COVER and c NEW, transform_all gives b and c.
template <class Keep>
json::Json LocationList::transform(Keep keep) const {
    json::Json out = json::Json::object();
    for (const auto& key : keys()) {
        const Ptr& entry = get(key);
        if (keep(entry->state)) out[key] = entry->val();
    }
    return out;
}

json::Json LocationList::transform_all() const {
    return transform([](LocationState s) { return s == NEW || s == COVER; });
}

json::Json LocationList::transform_new() const {
    return transform([](LocationState s) { return s == NEW; });
}

json::Json LocationList::transform_cover() const {
    return transform([](LocationState s) { return s == COVER; });
}

// Stops at the first value that is not a string, so the text names one key at most. An empty
// object passes.
std::optional<std::string> loaded_table_fault(const json::Json& table) {
    if (!table.is_object()) return tr("内容不是一个 JSON 对象");
    for (const auto& [key, value] : table.items())
        if (!value.is_string()) return fill(tr("“{key}”的值不是字符串"), {{"key", key}});
    return std::nullopt;
}

json::Json parse_loaded_table(std::string_view text, std::string_view what) {
    return json::out_of_memory_told(what, [&] {
        // Going through a NamesTable settles repeated keys: the first place is kept with the last
        // value.
        NamesTable table;
        const auto fault = json::read_string_members(
            text,
            [&](std::string&& key, std::string&& value) { table.set(key, std::move(value)); });
        if (!fault) return table.to_json();
        std::string reason;
        switch (fault->kind) {
            case json::StreamFault::Kind::not_object:
                reason = tr("内容不是一个 JSON 对象");
                break;
            case json::StreamFault::Kind::not_string:
                reason = fill(tr("“{key}”的值不是字符串"), {{"key", fault->detail}});
                break;
            // Here the detail is the parser's own message, while for not_string it is the
            // offending key.
            case json::StreamFault::Kind::syntax:
            case json::StreamFault::Kind::too_many_values:
            case json::StreamFault::Kind::too_deep:
                reason =
                    fill(tr("内容不是 JSON（{reason}）"),
                         {{"reason", "cannot parse " + std::string(what) + ": " + fault->detail}});
                break;
        }
        throw ValueError(fill(tr("{what} 的{fault}"), {{"what", what}, {"fault", reason}}));
    });
}

}  // namespace kestrune
