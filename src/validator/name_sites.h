// The fixable names of the tree with what holds them; the correction finds their places later
// through NamePositions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "parser/syntax/ast.h"
#include "validator/context.h"

namespace tarnwick {

inline NameAt name_at(std::string_view name, NameRef::Kind kind, const void* owner,
                      std::size_t index = 0, std::string_view key = {}) {
    NameAt at;
    at.name = name;
    at.ref = {kind, owner, index, key};
    return at;
}

inline NameAt node_label_at(const NodePattern& node, std::size_t i) {
    return name_at(node.labels[i], NameRef::Kind::NodeLabel, &node, i);
}

inline NameAt rel_type_at(const RelationshipPattern& rel, std::size_t i) {
    return name_at(rel.types[i], NameRef::Kind::RelType, &rel, i);
}

// Name `i` of a SET or REMOVE item: a label of a label item, a key of a property item.
inline NameAt item_name_at(const std::vector<std::string>& names, std::size_t i) {
    return name_at(names[i], NameRef::Kind::ItemName, &names, i);
}

inline NameAt lookup_key_at(const Expression::PropertyLookup& lookup) {
    return name_at(lookup.key, NameRef::Kind::Lookup, &lookup);
}

// Key `key` of a node or relationship pattern's property map.
template <class Pattern>
NameAt pattern_key_at(const Pattern& pattern, std::string_view key) {
    constexpr bool node = std::is_same_v<Pattern, NodePattern>;
    return name_at(key, node ? NameRef::Kind::NodeKey : NameRef::Kind::RelKey, &pattern, 0, key);
}

}  // namespace tarnwick
