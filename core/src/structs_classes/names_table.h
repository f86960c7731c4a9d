// The names table: index name to localised display name, in insertion order, with constant-time
// lookup (a work list asks it once per imported file).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formats/json_text.h"

namespace kestrune {

class NamesTable {
  public:
    using Entry = std::pair<std::string, std::string>;

    NamesTable() = default;

    // A table from a JSON object whose values are all strings; ValueError naming `what` and the
    // first offending member otherwise.
    static NamesTable from_json(const json::Json& object, std::string_view what);
    // A table read straight from JSON text, member by member, without a document of the text:
    // the first value that is not a string ends the read. ValueError naming `what` and that
    // member, or the parser's words for text that is not JSON.
    static NamesTable from_text(std::string_view text, std::string_view what);
    json::Json to_json() const;

    bool contains(const std::string& key) const { return index_.count(key) != 0; }
    // The localised name of the key, or no value when the key is not held.
    std::optional<std::string> find(const std::string& key) const;
    // Replaces the value of a held key in place, or appends the key.
    void set(const std::string& key, std::string value);
    void erase(const std::string& key);
    void clear();

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    bool operator==(const NamesTable& other) const { return entries_ == other.entries_; }

  private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace kestrune
