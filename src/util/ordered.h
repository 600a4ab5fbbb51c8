// Insertion-ordered string-keyed set and map with hash look-ups.
//
// Iteration follows first insertion; inserting a key again keeps its place
// (a map takes the new value). Copies keep the order. There is no erase:
// the engine builds these once and then only reads them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/string_hash.h"

namespace tarnwick {
namespace detail {

// Open-addressed table of entry indices (linear probing, load at most 1/2).
// Slot value 0 is empty; otherwise it holds index + 1.
class OrderIndex {
  public:
    template <class KeyAt>
    std::size_t find(std::string_view key, KeyAt key_at) const {
        if (slots_.empty()) return npos;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = hash_string(key) & mask;; s = (s + 1) & mask) {
            const std::uint32_t v = slots_[s];
            if (v == 0) return npos;
            if (key_at(v - 1) == key) return v - 1;
        }
    }

    // Records entry `index` (whose key is `key`); `count` is the entry count after adding it.
    template <class KeyAt>
    void add(std::string_view key, std::size_t index, std::size_t count, KeyAt key_at) {
        if (count * 2 > slots_.size()) {
            grow(count, key_at);
            return;  // grow indexed every entry, the new one included
        }
        place(hash_string(key), index);
    }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  private:
    void place(std::uint64_t hash, std::size_t index) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t s = hash & mask;
        while (slots_[s] != 0) s = (s + 1) & mask;
        slots_[s] = static_cast<std::uint32_t>(index + 1);
    }

    template <class KeyAt>
    void grow(std::size_t count, KeyAt key_at) {
        std::size_t size = 8;
        while (size < count * 2) size *= 2;
        slots_.assign(size, 0);
        for (std::size_t i = 0; i < count; ++i) place(hash_string(key_at(i)), i);
    }

    std::vector<std::uint32_t> slots_;
};

}  // namespace detail

// A set of texts in insertion order.
class OrderedSet {
  public:
    using const_iterator = std::vector<std::string>::const_iterator;

    OrderedSet() = default;
    OrderedSet(std::initializer_list<std::string_view> items) {
        for (std::string_view item : items) insert(std::string(item));
    }
    template <class It>
    OrderedSet(It first, It last) {
        for (; first != last; ++first) insert(std::string(*first));
    }

    // Adds `item` unless present; true when it was added.
    bool insert(std::string item) {
        if (contains(item)) return false;
        items_.push_back(std::move(item));
        index_.add(items_.back(), items_.size() - 1, items_.size(), key_at());
        return true;
    }

    bool contains(std::string_view item) const {
        return index_.find(item, key_at()) != detail::OrderIndex::npos;
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    // The members in insertion order.
    const std::vector<std::string>& items() const { return items_; }

  private:
    struct KeyAt {
        const std::vector<std::string>* items;
        std::string_view operator()(std::size_t i) const { return (*items)[i]; }
    };
    KeyAt key_at() const { return KeyAt{&items_}; }

    std::vector<std::string> items_;
    detail::OrderIndex index_;
};

// A map from texts to V in insertion order.
template <class V>
class OrderedMap {
  public:
    using Entry = std::pair<std::string, V>;
    using value_type = Entry;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    // Sets the value of `key`; a new key goes last, a known key keeps its place.
    V& insert_or_assign(std::string key, V value) {
        const std::size_t at = index_.find(key, key_at());
        if (at != detail::OrderIndex::npos) {
            entries_[at].second = std::move(value);
            return entries_[at].second;
        }
        entries_.emplace_back(std::move(key), std::move(value));
        index_.add(entries_.back().first, entries_.size() - 1, entries_.size(), key_at());
        return entries_.back().second;
    }

    // The value of `key`, inserting a default value last when it is new.
    V& get_or_insert(std::string_view key) {
        if (V* found = find(key)) return *found;
        entries_.emplace_back(std::string(key), V{});
        index_.add(entries_.back().first, entries_.size() - 1, entries_.size(), key_at());
        return entries_.back().second;
    }

    const V* find(std::string_view key) const {
        const std::size_t at = index_.find(key, key_at());
        return at == detail::OrderIndex::npos ? nullptr : &entries_[at].second;
    }
    V* find(std::string_view key) {
        const std::size_t at = index_.find(key, key_at());
        return at == detail::OrderIndex::npos ? nullptr : &entries_[at].second;
    }
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // The entry's place in iteration order; size() or more when the key is absent.
    std::size_t position(std::string_view key) const { return index_.find(key, key_at()); }
    const V& at(std::string_view key) const {
        if (const V* found = find(key)) return *found;
        throw std::out_of_range("OrderedMap::at");
    }
    V& at(std::string_view key) {
        if (V* found = find(key)) return *found;
        throw std::out_of_range("OrderedMap::at");
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    // Mutable iteration is for the values; changing a key would break look-ups.
    typename std::vector<Entry>::iterator begin() { return entries_.begin(); }
    typename std::vector<Entry>::iterator end() { return entries_.end(); }

  private:
    struct KeyAt {
        const std::vector<Entry>* entries;
        std::string_view operator()(std::size_t i) const { return (*entries)[i].first; }
    };
    KeyAt key_at() const { return KeyAt{&entries_}; }

    std::vector<Entry> entries_;
    detail::OrderIndex index_;
};

}  // namespace tarnwick
