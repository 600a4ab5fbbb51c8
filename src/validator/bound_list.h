// The labels or relationship types a variable is bound with, shared rather than copied.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "util/indexed_vector.h"
#include "util/string_hash.h"
#include "validator/work_meter.h"

namespace tarnwick {

// One label or type a variable was bound with. The kind says which: a name the schema has both
// as a label and as a type is read the way the variable was bound.
struct BoundName {
    std::string_view name;
    bool relationship = false;

    bool operator==(const BoundName&) const = default;
};

struct BoundNameHash {
    std::size_t operator()(const BoundName& bound) const {
        return KeyedTextHash{}(bound.name) ^ static_cast<std::size_t>(bound.relationship);
    }
};

// A list of distinct names in binding order. The few names most variables have are held in
// place; longer lists live in links that copies share, so a projection, a returned name or a
// binding seen from an inner construct costs nothing however long the list. Appending to a
// list that is shared adds a link of its own instead of copying; long links get a hash index,
// so the "does it hold this name" test stays cheap.
class BoundList {
  public:
    static constexpr std::size_t kInPlace = 3;

    BoundList() = default;

    std::size_t size() const { return tail_ ? tail_->total : in_place_size_; }
    bool empty() const { return size() == 0; }
    void clear() {
        tail_.reset();
        in_place_size_ = 0;
    }

    bool holds(const BoundName& bound) const;
    // Appends a name the list does not hold.
    void append(const BoundName& bound);

    // Calls f(name) for each name from position `from` on, in order.
    template <class F>
    void for_each_from(std::size_t from, F&& f) const {
        if (!tail_) {
            for (std::size_t i = from; i < in_place_size_; ++i) f(in_place_[i]);
            return;
        }
        if (from >= tail_->total) return;
        if (!tail_->parent) {  // the common case: one link, no list of links to make
            for (std::size_t i = from; i < tail_->names.size(); ++i) f(tail_->names[i]);
            return;
        }
        std::vector<const Link*> links;
        for (const Link* link = tail_.get(); link && link->total > from;
             link = link->parent.get()) {
            links.push_back(link);
        }
        for (auto it = links.rbegin(); it != links.rend(); ++it) {
            const Link& link = **it;
            const std::size_t start = link.total - link.names.size();
            for (std::size_t i = from > start ? from - start : 0; i < link.names.size(); ++i) {
                f(link.names[i]);
            }
        }
    }
    template <class F>
    void for_each(F&& f) const {
        for_each_from(0, f);
    }

    // The names `is_known` accepts, in order. Worked out once per name and kept with the names
    // (shared by the copies, so a projection does not start over); `is_known` must give the
    // same answer for the list's whole life, as the schema does. For lists longer than
    // kInPlace only (a shorter one is cheaper to read as it is).
    template <class Known>
    const std::vector<BoundName>& known_names(Known&& is_known) const {
        static const std::vector<BoundName> none;
        if (!tail_) return none;
        Link& tail = *tail_;
        for_each_from(tail.scanned, [&](const BoundName& name) {
            if (is_known(name)) tail.known.push_back(name);
        });
        WorkMeter::count(tail.total - tail.scanned);
        tail.scanned = tail.total;
        return tail.known;
    }

  private:
    struct Link {
        std::shared_ptr<const Link> parent;
        IndexedVector<BoundName, std::identity, BoundNameHash> names;  // this link's own names
        std::size_t total = 0;         // names up to and with this link
        std::size_t depth = 1;         // links up to and with this one
        std::vector<BoundName> known;  // see known_names
        std::size_t scanned = 0;
    };

    std::shared_ptr<Link> tail_;  // once the list has outgrown the names held in place
    std::array<BoundName, kInPlace> in_place_{};
    std::uint8_t in_place_size_ = 0;
};

}  // namespace tarnwick
