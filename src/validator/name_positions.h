// Where names of the syntax tree stand in the query text, recovered from the grammar's parse.
//
// The tree keeps names as copies without places. To correct a query in place, the validator
// parses the text again (only when a correction is wanted) and pairs, kind by kind, the name
// nodes of the parse with the tree's node patterns, relationship patterns, property look-ups
// and SET / REMOVE items, both taken in source order. A kind whose counts differ between the
// two gets no places at all, so a correction never writes at a guessed place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "parser/syntax/ast.h"

namespace tarnwick {

// Which tree object holds a fixable name, and which of its names it is.
struct NameRef {
    enum class Kind : std::uint8_t { None, NodeLabel, NodeKey, RelType, RelKey, Lookup, ItemName };
    Kind kind = Kind::None;
    const void* owner = nullptr;  // NodePattern, RelationshipPattern, PropertyLookup, or the
                                  // labels or keys vector of a SET or REMOVE item
    std::size_t index = 0;        // which label, type or item name
    std::string_view key;         // which property map key
};

// The places of one owner's names.
struct NameOffsets {
    std::vector<std::uint32_t> names;                              // labels, types, item names
    std::vector<std::pair<std::string_view, std::uint32_t>> keys;  // property map keys
};

class NamePositions {
  public:
    // `query` must be the text `statement` was built from.
    NamePositions(std::string_view query, const Statement& statement);

    // Byte offsets of the name (a map key written twice has two); empty when unknown.
    std::vector<std::size_t> find(const NameRef& ref) const;

  private:
    std::unordered_map<const void*, NameOffsets> by_owner_;
};

}  // namespace tarnwick
