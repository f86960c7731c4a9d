// The keyed, ordered container behind the work list, the settings holder and the localisation
// comparison: elements reachable by key and by position, kept in the order they were added.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/errors.h"

namespace kestrune {

// The text a value shows in an element's text form.
inline const std::string& value_text(const std::string& v) {
    return v;
}

// A position in a list of `size` entries, counted from the end when negative (-1 is the last);
// IndexError "list index out of range" outside the list.
inline std::size_t checked_list_position(std::ptrdiff_t p, std::size_t size) {
    const auto n = static_cast<std::ptrdiff_t>(size);
    const std::ptrdiff_t q = p < 0 ? p + n : p;
    if (q < 0 || q >= n) throw IndexError("list index out of range");
    return static_cast<std::size_t>(q);
}

// A named element with a value.
template <class V>
class BasicInfo {
  public:
    using Value = V;

    BasicInfo(std::string name, V val) : name(std::move(name)), val_(std::move(val)) {}
    virtual ~BasicInfo() = default;

    const V& val() const { return val_; }
    void set_val(V v) { val_ = std::move(v); }

    // "Key:{name}\nName:{val}\n"
    std::string to_string() const { return "Key:" + name + "\nName:" + value_text(val_) + "\n"; }

    // Takes the value of another element.
    void rebuild_self(const BasicInfo& other) { val_ = other.val_; }

    std::string name;

  protected:
    V val_;
};

// The ordered keyed container. Elements are shared: a filtered copy holds the same objects.
template <class E>
class BasicInfoList {
  public:
    using Element = E;
    using Ptr = std::shared_ptr<E>;

    BasicInfoList() = default;
    explicit BasicInfoList(const std::vector<Ptr>& items) { extend(items); }
    virtual ~BasicInfoList() = default;

    // ---- access -----------------------------------------------------------------------------

    // The element at position p; a negative p counts from the end.
    const Ptr& at(std::ptrdiff_t p) const { return info_dict_.at(key_list_[checked_position(p)]); }

    // The element stored under the key; KeyError when the key is not held.
    const Ptr& get(const std::string& key) const {
        auto it = info_dict_.find(key);
        if (it == info_dict_.end()) throw KeyError(key);
        return it->second;
    }
    const Ptr& operator[](const std::string& key) const { return get(key); }

    // Replaces the element of a held key in place, or appends the key at the end.
    void store(const std::string& key, Ptr element) {
        auto [it, inserted] = info_dict_.insert_or_assign(key, std::move(element));
        if (inserted) key_list_.push_back(key);
    }

    // Removes the key and its element; later elements move up one place.
    void erase(const std::string& key) {
        auto it = info_dict_.find(key);
        if (it == info_dict_.end()) throw KeyError(key);
        info_dict_.erase(it);
        key_list_.erase(std::find(key_list_.begin(), key_list_.end(), key));
    }
    void erase_at(std::ptrdiff_t p) { erase(std::string(key_list_[checked_position(p)])); }

    std::size_t size() const { return key_list_.size(); }
    bool empty() const { return key_list_.empty(); }
    explicit operator bool() const { return !empty(); }

    const std::vector<std::string>& keys() const { return key_list_; }

    // ---- membership -------------------------------------------------------------------------

    bool contains(const std::string& key) const { return info_dict_.count(key) != 0; }
    bool contains(const char* key) const { return contains(std::string(key)); }

    // Whether this very object is one of the elements (an equal one elsewhere does not count).
    bool contains(const E* element) const {
        if (element == nullptr) return false;
        auto it = info_dict_.find(element->name);
        if (it != info_dict_.end() && it->second.get() == element) return true;
        return std::any_of(info_dict_.begin(), info_dict_.end(),
                           [element](const auto& kv) { return kv.second.get() == element; });
    }
    bool contains(const Ptr& element) const { return contains(element.get()); }

    // Position of a key, or of an element's name; empty when not held.
    std::optional<std::size_t> get_index(const std::string& key) const {
        auto it = std::find(key_list_.begin(), key_list_.end(), key);
        if (it == key_list_.end()) return std::nullopt;
        return static_cast<std::size_t>(it - key_list_.begin());
    }
    std::optional<std::size_t> get_index(const E& element) const { return get_index(element.name); }

    // ---- walking ----------------------------------------------------------------------------
    //
    // The walk position belongs to the container and the key order is read afresh at every step,
    // so a walk sees the changes made during it: an appended element is visited, and deleting
    // the element just yielded makes the walk pass over the one that moves into its place.

    class Walk {
      public:
        explicit Walk(const BasicInfoList* owner) : owner_(owner) {}
        const Ptr& operator*() const { return owner_->info_dict_.at(owner_->current_key()); }
        Walk& operator++() {
            ++owner_->index_;
            return *this;
        }
        bool operator!=(std::default_sentinel_t) const { return owner_->index_ < owner_->size(); }
        bool operator==(std::default_sentinel_t s) const { return !(*this != s); }

      private:
        const BasicInfoList* owner_;
    };

    Walk begin() const {
        index_ = start_;
        return Walk(this);
    }
    std::default_sentinel_t end() const { return {}; }

    // ---- building ---------------------------------------------------------------------------

    // Stores the element under its own name, replacing an element of that name in place.
    void append_self(Ptr element) {
        if (!element) throw ValueError("null element is not able");
        std::string key = element->name;
        store(key, std::move(element));
    }

    // append_self for each element in order; the first failure ends it, earlier ones stay.
    void extend(const std::vector<Ptr>& items) {
        for (const auto& item : items) append_self(item);
    }

    // Stores a new element of the name and value unless the name is held; returns the name.
    template <class V>
    requires std::constructible_from<E, std::string, V> std::string append_name(
        const std::string& name, V value, bool /*has_cn*/ = false) {
        if (!contains(name)) store(name, std::make_shared<E>(name, std::move(value)));
        return name;
    }

    // Gives the element under the key the value of `element`.
    void set_self(const std::string& key, const E& element) { get(key)->rebuild_self(element); }

    void clear() {
        key_list_.clear();
        info_dict_.clear();
    }

    // A new container of one element per pair of the map, in the map's order.
    template <class Map>
    static BasicInfoList form_dict(const Map& map) {
        BasicInfoList out;
        for (const auto& [key, value] : map) out.store(key, std::make_shared<E>(key, value));
        return out;
    }

    // This container's elements without those that are members of `items` (very objects).
    BasicInfoList remove(const std::vector<Ptr>& items) const {
        return filtered(*this, [&](const Ptr& e) {
            return std::find(items.begin(), items.end(), e) == items.end();
        });
    }
    BasicInfoList remove(const BasicInfoList& items) const {
        return filtered(*this, [&](const Ptr& e) { return !items.contains(e); });
    }

    // The elements of `items` that are not members of this container, in their order.
    BasicInfoList get_new(const std::vector<Ptr>& items) const {
        BasicInfoList out;
        for (const auto& e : items)
            if (!contains(e)) out.append_self(e);
        return out;
    }
    BasicInfoList get_new(const BasicInfoList& items) const {
        return filtered(items, [&](const Ptr& e) { return !contains(e); });
    }

  protected:
    // The elements of `from` that `keep` keeps, in order, in a new container of type Out.
    template <class Out = BasicInfoList, class Keep>
    static Out filtered(const BasicInfoList& from, Keep keep) {
        Out out;
        for (const auto& key : from.key_list_) {
            const Ptr& e = from.info_dict_.at(key);
            if (keep(e)) out.store(key, e);
        }
        return out;
    }

    std::size_t checked_position(std::ptrdiff_t p) const {
        return checked_list_position(p, key_list_.size());
    }

    const std::string& current_key() const { return key_list_[index_]; }

    std::vector<std::string> key_list_;
    std::unordered_map<std::string, Ptr> info_dict_;
    std::size_t start_ = 0;
    mutable std::size_t index_ = 0;
};

}  // namespace kestrune
