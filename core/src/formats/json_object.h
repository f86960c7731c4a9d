// The object type of our JSON values: members in insertion order, like nlohmann's ordered_map,
// with a hash index beside them, so that reading or building an object of n members takes time
// linear in n instead of quadratic (ordered_map finds every key by a linear scan).
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/ordered_map.hpp>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune::json {

// The members live in an ordered_map, which keeps the order and erases correctly with const keys;
// every lookup and insertion goes through the index. Small objects (the settings map, most
// values) have no index: a scan of a few keys is as fast and costs no memory. The index is kept
// up to date by every change, never built by a lookup, so that threads may read one object at
// the same time. Keys must convert to std::string_view.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class IndexedMap {
    using Items = nlohmann::ordered_map<Key, T, IgnoredLess, Allocator>;
    using Container = typename Items::Container;

  public:
    using key_type = Key;
    using mapped_type = T;
    using value_type = typename Items::value_type;
    using size_type = typename Items::size_type;
    using difference_type = typename Container::difference_type;
    using allocator_type = Allocator;
    using reference = value_type&;
    using const_reference = const value_type&;
    using iterator = typename Items::iterator;
    using const_iterator = typename Items::const_iterator;
    using key_compare = std::equal_to<>;

    IndexedMap() = default;
    explicit IndexedMap(const Allocator&) {}
    template <class It>
    IndexedMap(It first, It last, const Allocator& = Allocator()) {
        insert(first, last);
    }
    IndexedMap(std::initializer_list<value_type> init, const Allocator& = Allocator()) {
        insert(init.begin(), init.end());
    }

    iterator begin() noexcept { return items_.begin(); }
    iterator end() noexcept { return items_.end(); }
    const_iterator begin() const noexcept { return items_.begin(); }
    const_iterator end() const noexcept { return items_.end(); }
    const_iterator cbegin() const noexcept { return items_.cbegin(); }
    const_iterator cend() const noexcept { return items_.cend(); }

    size_type size() const noexcept { return items_.size(); }
    bool empty() const noexcept { return items_.empty(); }
    size_type max_size() const noexcept {
        return std::min<size_type>(items_.max_size(), no_slot - 1);
    }
    // nlohmann tells an ordered map by this member (its parent pointers must then be reset).
    size_type capacity() const noexcept { return items_.capacity(); }

    void clear() noexcept {
        items_.clear();
        slots_.clear();
    }

    iterator find(std::string_view key) { return begin() + offset(position(key)); }
    const_iterator find(std::string_view key) const { return begin() + offset(position(key)); }
    size_type count(std::string_view key) const { return position(key) < size() ? 1 : 0; }

    T& at(std::string_view key) { return member(checked(position(key))).second; }
    const T& at(std::string_view key) const { return member(checked(position(key))).second; }

    // A new key goes to the end; a held key keeps its place and its value.
    template <class K, class V>
    std::pair<iterator, bool> emplace(K&& key, V&& value) {
        const std::size_t at = position(key);
        if (at < size()) return {begin() + offset(at), false};
        if (size() >= max_size()) throw std::length_error("too many members in a JSON object");
        items_.Container::emplace_back(std::forward<K>(key), std::forward<V>(value));
        indexed(size() - 1);
        return {std::prev(end()), true};
    }

    T& operator[](const Key& key) { return emplace(key, T{}).first->second; }
    T& operator[](Key&& key) { return emplace(std::move(key), T{}).first->second; }
    template <class K>
    T& operator[](K&& key) {
        return emplace(Key(std::forward<K>(key)), T{}).first->second;
    }
    const T& operator[](std::string_view key) const { return at(key); }

    std::pair<iterator, bool> insert(const value_type& value) {
        return emplace(value.first, value.second);
    }
    std::pair<iterator, bool> insert(value_type&& value) {
        return emplace(value.first, std::move(value.second));
    }
    template <class It>
    void insert(It first, It last) {
        for (; first != last; ++first) insert(*first);
    }

    size_type erase(std::string_view key) {
        const std::size_t at = position(key);
        if (at >= size()) return 0;
        erase(begin() + offset(at));
        return 1;
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    // The positions behind the erased members move, so the index is made anew.
    iterator erase(iterator first, iterator last) {
        const difference_type offset = first - begin();
        items_.erase(first, last);
        reindex();
        return begin() + offset;
    }

    // Order matters, as for ordered_map: {"a":1,"b":2} differs from {"b":2,"a":1}.
    friend bool operator==(const IndexedMap& a, const IndexedMap& b) {
        return static_cast<const Container&>(a.items_) == static_cast<const Container&>(b.items_);
    }
    friend auto operator<=>(const IndexedMap& a, const IndexedMap& b) {
        return static_cast<const Container&>(a.items_) <=> static_cast<const Container&>(b.items_);
    }

  private:
    // An empty slot, and the size from which the index exists.
    static constexpr std::uint32_t no_slot = 0xFFFFFFFFu;
    static constexpr std::size_t indexed_from = 16;

    // The member at a position (ordered_map's own operator[] takes a key).
    value_type& member(std::size_t at) { return static_cast<Container&>(items_)[at]; }
    const value_type& member(std::size_t at) const {
        return static_cast<const Container&>(items_)[at];
    }
    static difference_type offset(std::size_t at) { return static_cast<difference_type>(at); }
    static std::size_t hash_of(std::string_view key) { return std::hash<std::string_view>{}(key); }
    static std::string_view view(const Key& key) { return std::string_view(key); }

    // The position of the key among the members, or size() when it is not held.
    std::size_t position(std::string_view key) const {
        if (slots_.empty()) {
            for (std::size_t i = 0; i < items_.size(); ++i)
                if (view(member(i).first) == key) return i;
            return items_.size();
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = hash_of(key) & mask;; s = (s + 1) & mask) {
            const std::uint32_t at = slots_[s];
            if (at == no_slot) return items_.size();
            if (view(member(at).first) == key) return at;
        }
    }

    std::size_t checked(std::size_t at) const {
        if (at >= items_.size()) throw std::out_of_range("key not found");
        return at;
    }

    // Records the member just appended at `at`; makes or widens the index when it is due. The
    // table is kept at most half full, so probe runs stay short.
    void indexed(std::size_t at) {
        if (items_.size() < indexed_from) return;
        if (slots_.empty() || 2 * items_.size() > slots_.size()) {
            reindex();
            return;
        }
        place(at);
    }

    void reindex() {
        slots_.clear();
        if (items_.size() < indexed_from) {
            slots_.shrink_to_fit();
            return;
        }
        std::size_t wanted = 64;
        while (wanted < 4 * items_.size()) wanted *= 2;
        slots_.assign(wanted, no_slot);
        for (std::size_t i = 0; i < items_.size(); ++i) place(i);
    }

    void place(std::size_t at) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t s = hash_of(view(member(at).first)) & mask;
        while (slots_[s] != no_slot) s = (s + 1) & mask;
        slots_[s] = static_cast<std::uint32_t>(at);
    }

    Items items_;
    std::vector<std::uint32_t> slots_;
};

}  // namespace kestrune::json
