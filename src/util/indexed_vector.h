// Items in a vector, found by comparing keys one by one while there are few and through a hash
// index once there are more than kIndexThreshold: a short list costs no allocation beyond its
// vector, a long one stays linear to fill and to search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tarnwick {

// Keys are distinct: an item is added only when its key is not there yet. `KeyOf` gives an
// item's key. With `kErasable` the index keeps each key's position, so an item can be taken out
// again; without it the index is a set of keys, the smaller of the two.
template <class Item, class KeyOf, class Hash, bool kErasable = false>
class IndexedVector {
  public:
    using Key = std::remove_cvref_t<std::invoke_result_t<KeyOf, const Item&>>;

    static constexpr std::size_t kIndexThreshold = 16;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const Item& operator[](std::size_t at) const { return items_[at]; }
    Item& operator[](std::size_t at) { return items_[at]; }
    const std::vector<Item>& items() const { return items_; }
    bool indexed() const { return !index_.empty(); }

    // Whether an item has this key. `compared`, when given, grows by the keys compared one by
    // one (none once the index is there).
    bool contains(const Key& key, std::uint64_t* compared = nullptr) const {
        if (indexed()) return index_.contains(key);
        for (const Item& item : items_) {
            if (compared) ++*compared;
            if (KeyOf{}(item) == key) return true;
        }
        return false;
    }

    // Where the item with this key stands, or npos.
    std::size_t position(const Key& key) const requires kErasable {
        if (indexed()) {
            auto it = index_.find(key);
            return it == index_.end() ? npos : it->second;
        }
        for (std::size_t at = 0; at < items_.size(); ++at) {
            if (KeyOf{}(items_[at]) == key) return at;
        }
        return npos;
    }

    // Adds an item whose key is not there yet.
    Item& push_back(Item item) {
        items_.push_back(std::move(item));
        if (indexed()) {
            index_at(items_.size() - 1);
        } else if (items_.size() > kIndexThreshold) {
            for (std::size_t at = 0; at < items_.size(); ++at) index_at(at);
        }
        return items_.back();
    }

    // Takes out the item at `at`; the last item takes its place.
    void erase_at(std::size_t at) requires kErasable {
        const std::size_t last = items_.size() - 1;
        if (indexed()) {
            index_.erase(KeyOf{}(items_[at]));
            if (at != last) index_[KeyOf{}(items_[last])] = at;
        }
        if (at != last) items_[at] = std::move(items_[last]);
        items_.pop_back();
    }

    void clear() {
        items_.clear();
        index_.clear();
    }

  private:
    void index_at(std::size_t at) {
        if constexpr (kErasable) {
            index_.emplace(KeyOf{}(items_[at]), at);
        } else {
            index_.insert(KeyOf{}(items_[at]));
        }
    }

    using Index = std::conditional_t<kErasable, std::unordered_map<Key, std::size_t, Hash>,
                                     std::unordered_set<Key, Hash>>;

    std::vector<Item> items_;
    Index index_;  // filled past the threshold
};

}  // namespace tarnwick
