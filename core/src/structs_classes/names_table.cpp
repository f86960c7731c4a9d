// The names table.
#include "structs_classes/names_table.h"

#include "base/errors.h"
#include "formats/json_stream.h"

namespace kestrune {

// Keeps the entries in the order their keys were first set, beside an index from key to position
// that spares find a scan. set, erase and clear change both together, since each indexed position
// must match its entry. from_json and from_text fill a table through set and throw ValueError for
// anything but an object of strings.
NamesTable NamesTable::from_json(const json::Json& object, std::string_view what) {
    if (!object.is_object())
        throw ValueError(std::string(what) + ": the names table must be a JSON object");
    NamesTable table;
    for (const auto& [key, value] : object.items()) {
        if (!value.is_string())
            throw ValueError(std::string(what) + ": the value of \"" + key + "\" is not a string");
        table.set(key, value.get<std::string>());
    }
    return table;
}

NamesTable NamesTable::from_text(std::string_view text, std::string_view what) {
    NamesTable table;
    const auto fault = json::read_string_members(
        text, [&](std::string&& key, std::string&& value) { table.set(key, std::move(value)); });
    // Members read before a fault are already in the local table, but the throws below discard it,
    // so no caller gets half a table.
    if (!fault) return table;
    const std::string name(what);
    switch (fault->kind) {
        case json::StreamFault::Kind::not_object:
            throw ValueError(name + ": the names table must be a JSON object");
        case json::StreamFault::Kind::not_string:
            throw ValueError(name + ": the value of \"" + fault->detail + "\" is not a string");
        case json::StreamFault::Kind::syntax:
        case json::StreamFault::Kind::too_many_values:
        case json::StreamFault::Kind::too_deep:
            break;
    }
    throw ValueError("cannot parse " + name + ": " + fault->detail);
}

json::Json NamesTable::to_json() const {
    json::Json out = json::Json::object();
    for (const auto& [key, value] : entries_) out[key] = value;
    return out;
}

std::optional<std::string> NamesTable::find(const std::string& key) const {
    auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    return entries_[it->second].second;
}

void NamesTable::set(const std::string& key, std::string value) {
    // The current size is the position a new entry is about to get. A known key keeps its place
    // and only its value changes.
    auto [it, inserted] = index_.try_emplace(key, entries_.size());
    if (inserted)
        entries_.emplace_back(key, std::move(value));
    else
        entries_[it->second].second = std::move(value);
}

void NamesTable::erase(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    const std::size_t pos = it->second;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
    index_.erase(it);
    // Later entries have moved down by one: erasing b from a, b, c takes c from position 2 to 1.
    // This makes each erase walk the whole index.
    for (auto& [k, p] : index_)
        if (p > pos) --p;
}

void NamesTable::clear() {
    entries_.clear();
    index_.clear();
}

}  // namespace kestrune
