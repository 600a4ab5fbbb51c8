/*
 * Builds, on first need, the candidate lists that a schema's name suggestions search, and turns a
 * found id back into text from the schema. closest picks a slot from the list kind: 0 for labels,
 * 1 for types, then one slot per label's keys and one per type's keys. list_at builds that slot's
 * CandidateList once and publishes it with an atomic compare-exchange. The ids a list returns are
 * places in the schema's own order, which text_at indexes by. A schema whose label or type count
 * differs from the built one gets a list made for that call alone.
 */
#include "validator/suggestion_index.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "schema/schema.h"

namespace tarnwick {
namespace {

using Listed = std::vector<std::pair<std::string_view, std::uint32_t>>;

// The first 8 bytes of a text as an unsigned number, padded with zeros: texts whose numbers
// differ sort as their numbers do, so most comparisons of a sort need not read the texts.
std::uint64_t leading_bytes(std::string_view text) {
    // Each step shifts before adding, so text[0] ends up in the top byte. For example, "ab" gives
    // 0x6162000000000000, which lies between "a" (0x6100000000000000) and "abc"
    // (0x6162630000000000), as byte order does. Texts of eight or more bytes that share those
    // bytes tie and fall back to the text comparison.
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        key <<= 8;
        if (i < text.size()) key |= static_cast<unsigned char>(text[i]);
    }
    return key;
}

// The texts sorted ascending by bytes, each with its place in the schema's own order.
template <class Texts, class TextOf>
CandidateList sorted_list(const Texts& texts, TextOf text_of) {
    struct Item {
        std::uint64_t key;
        std::string_view text;
        std::uint32_t place;
    };
    std::vector<Item> items;
    items.reserve(texts.size());
    // place is each entry's position in the schema's order. Sorting moves items but keeps it, so a
    // returned id can index the schema directly.
    std::uint32_t place = 0;
    for (const auto& entry : texts) {
        const std::string_view text = text_of(entry);
        items.push_back(Item{leading_bytes(text), text, place++});
    }
    std::sort(items.begin(), items.end(), [](const Item& x, const Item& y) {
        // Equal keys say nothing about later bytes, so the full texts decide.
        return x.key != y.key ? x.key < y.key : x.text < y.text;
    });
    Listed listed;
    listed.reserve(items.size());
    for (const Item& item : items) listed.emplace_back(item.text, item.place);
    return CandidateList(listed);
}

CandidateList make_list(const Schema& schema, NameList list, std::size_t position) {
    auto key = [](const auto& entry) { return std::string_view(entry.first); };
    auto text = [](const std::string& item) { return std::string_view(item); };
    switch (list.kind) {
        case NameList::Kind::NodeLabels:
            return sorted_list(schema.nodes, key);
        case NameList::Kind::RelTypes:
            return sorted_list(schema.relationships, key);
        case NameList::Kind::NodeProperties:
            // position was already checked by closest to be below the map's size, so the iterator
            // step stays in range.
            return sorted_list((schema.nodes.begin() + position)->second.items(), text);
        case NameList::Kind::RelProperties:
            return sorted_list(
                (schema.relationships.begin() + position)->second.property_set.items(), text);
    }
    return CandidateList({});
}

std::string_view text_at(const Schema& schema, NameList list, std::size_t position,
                         std::uint32_t id) {
    switch (list.kind) {
        case NameList::Kind::NodeLabels:
            // id is the place recorded by sorted_list, not a position in the sorted list.
            return (schema.nodes.begin() + id)->first;
        case NameList::Kind::RelTypes:
            return (schema.relationships.begin() + id)->first;
        case NameList::Kind::NodeProperties:
            return (schema.nodes.begin() + position)->second.items()[id];
        case NameList::Kind::RelProperties:
            return (schema.relationships.begin() + position)->second.property_set.items()[id];
    }
    return {};
}

}  // namespace

// labels_ and types_ record the schema's shape, so closest can detect a schema with other counts
// and avoid these slots.
SuggestionIndex::SuggestionIndex(const Schema& schema)
    : slots_(std::make_unique<Slot[]>(2 + schema.nodes.size() + schema.relationships.size())),
      labels_(schema.nodes.size()),
      types_(schema.relationships.size()) {}

const CandidateList& SuggestionIndex::list_at(const Schema& schema, NameList list, std::size_t slot,
                                              std::size_t position) const {
    std::atomic<const CandidateList*>& cell = slots_[slot].list;
    // Acquire pairs with the successful exchange's release, so a reader that sees the pointer also
    // sees the finished list.
    if (const CandidateList* made = cell.load(std::memory_order_acquire)) return *made;
    // Threads that meet here each make the list; the first to publish wins.
    auto made = std::make_unique<const CandidateList>(make_list(schema, list, position));
    const CandidateList* expected = nullptr;
    // On success the slot owns the list, which Slot's destructor deletes, and `made` lets go of
    // it. On failure `expected` holds the winner's list, and this thread's copy is freed with
    // `made`.
    if (cell.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel,
                                     std::memory_order_acquire)) {
        return *made.release();
    }
    return *expected;
}

std::optional<std::string_view> SuggestionIndex::closest(const Schema& schema,
                                                         std::string_view name,
                                                         NameList list) const {
    std::size_t position = 0;
    std::size_t slot = 0;
    switch (list.kind) {
        case NameList::Kind::NodeLabels:
            break;
        case NameList::Kind::RelTypes:
            slot = 1;
            break;
        case NameList::Kind::NodeProperties:
            // A position at or past the end means the owner is not in the schema, so there is
            // nothing to search.
            position = schema.nodes.position(list.owner);
            if (position >= schema.nodes.size()) return std::nullopt;
            slot = 2 + position;
            break;
        case NameList::Kind::RelProperties:
            position = schema.relationships.position(list.owner);
            if (position >= schema.relationships.size()) return std::nullopt;
            // For example, with 3 labels, the keys of the type at position 1 sit in slot 2 + 3 + 1
            // = 6.
            slot = 2 + labels_ + position;
            break;
    }
    std::optional<std::uint32_t> id;
    if (schema.nodes.size() == labels_ && schema.relationships.size() == types_) {
        // Equal counts are the only check. The slot layout depends on them, and the index relies
        // on being searched with its own schema or a copy of it.
        id = list_at(schema, list, slot, position).closest(name);
    } else {
        // Not the schema this index was made for: search a list made for this call alone.
        id = make_list(schema, list, position).closest(name);
    }
    if (!id) return std::nullopt;
    // The id is mapped through the same schema and position the list was made from, so the view
    // points into `schema`.
    return text_at(schema, list, position, *id);
}

}  // namespace tarnwick
