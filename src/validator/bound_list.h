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

struct KnownBoundNames;  // what the schema knows of a link's names (known_bound_names.h)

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
    // A chain of more links than this is flattened into one link when it next grows.
    static constexpr std::size_t kMaxDepth = 16;

    BoundList() = default;

    std::size_t size() const { return tail_ ? tail_->total : in_place_size_; }
    bool empty() const { return size() == 0; }
    void clear() {
        tail_.reset();
        in_place_size_ = 0;
        identity_ = 0;
    }

    // Which binding this is: one number per binding a pattern made, kept as its names grow and
    // by the copies a projection makes, so two uses of it are known to mean the same thing.
    // 0 for a list no pattern bound, which is one with no other.
    std::uint32_t identity() const { return identity_; }
    void set_identity(std::uint32_t identity) { identity_ = identity; }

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

    // Calls f(summary) for each link of the list, oldest first, until f returns true: `summary`
    // is what `summarize(names)` made of the link's own names, made on first need and kept with
    // the link, so the copies that share a link share its summary, and a list grown by a link
    // sums up only the new one. For lists longer than kInPlace only (a shorter one is cheaper to
    // read as it is).
    template <class Summarize, class F>
    void each_link_summary(Summarize&& summarize, F&& f) const {
        std::array<const Link*, kMaxDepth> links;
        std::size_t count = 0;
        for (const Link* link = tail_.get(); link; link = link->parent.get()) links[count++] = link;
        while (count > 0) {
            const Link& link = *links[--count];
            if (!link.summary || link.summarized != link.names.size()) {
                WorkMeter::count(link.names.size());
                link.summary = summarize(link.names.items());
                link.summarized = link.names.size();
            }
            const std::shared_ptr<const KnownBoundNames> summary =
                link.summary;  // f may look again
            if (f(*summary)) return;
        }
    }

  private:
    struct Link {
        std::shared_ptr<const Link> parent;
        IndexedVector<BoundName, std::identity, BoundNameHash> names;  // this link's own names
        std::size_t total = 0;  // names up to and with this link
        std::size_t depth = 1;  // links up to and with this one
        // See each_link_summary; a link shared by other lists is read only, the summary aside.
        mutable std::shared_ptr<const KnownBoundNames> summary;
        mutable std::size_t summarized = 0;  // the names it was made of
    };

    std::shared_ptr<Link> tail_;  // once the list has outgrown the names held in place
    std::array<BoundName, kInPlace> in_place_{};
    std::uint8_t in_place_size_ = 0;
    std::uint32_t identity_ = 0;  // in the room after the size
};

// The identity sits in padding: a binding costs no more than before.
static_assert(sizeof(BoundList) == sizeof(std::shared_ptr<int>) +
                                       sizeof(std::array<BoundName, BoundList::kInPlace>) + 8);

}  // namespace tarnwick
