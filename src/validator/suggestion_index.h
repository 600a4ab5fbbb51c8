// The candidate lists of one schema's "did you mean" searches, each made once on first need and
// then shared by every validation against that schema, from any number of threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "validator/suggestions.h"

namespace tarnwick {

struct Schema;

// Which sorted listing of the schema a name is searched in.
struct NameList {
    enum class Kind : std::uint8_t { NodeLabels, RelTypes, NodeProperties, RelProperties };
    Kind kind;
    std::string_view owner;  // the label or type whose keys, for the two property lists

    static NameList node_labels() { return {Kind::NodeLabels, {}}; }
    static NameList rel_types() { return {Kind::RelTypes, {}}; }
    static NameList node_properties(std::string_view label) {
        return {Kind::NodeProperties, label};
    }
    static NameList rel_properties(std::string_view rel_type) {
        return {Kind::RelProperties, rel_type};
    }
};

// Holds no reference to the schema: every search is given the schema again, which must be the
// one the index was made for or a copy of it (a copy keeps the order). Movable while nobody
// searches it.
class SuggestionIndex {
  public:
    explicit SuggestionIndex(const Schema& schema);

    // `closest_name` of `name` over the sorted listing `list`, viewing the text in `schema`.
    std::optional<std::string_view> closest(const Schema& schema, std::string_view name,
                                            NameList list) const;

  private:
    struct Slot {
        Slot() = default;
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot() { delete list.load(std::memory_order_relaxed); }
        std::atomic<const CandidateList*> list{nullptr};
    };

    const CandidateList& list_at(const Schema& schema, NameList list, std::size_t slot,
                                 std::size_t position) const;

    // Labels, types, then each label's keys and each type's keys, by the schema's order.
    std::unique_ptr<Slot[]> slots_;
    std::size_t labels_ = 0;
    std::size_t types_ = 0;
};

}  // namespace tarnwick
