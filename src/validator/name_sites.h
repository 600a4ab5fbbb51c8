// The fixable names of the tree with where they were written, for the fix sites of the checks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "parser/syntax/ast.h"
#include "validator/context.h"

namespace tarnwick {

// Name `i` of a list and its place; a list without places (built by hand) places nothing.
inline NameAt listed_name_at(const std::vector<std::string>& names,
                             const std::vector<TextOffset>& offsets, std::size_t i) {
    return NameAt{names[i], i < offsets.size() ? offsets[i] : kNoOffset, nullptr};
}

inline NameAt node_label_at(const NodePattern& node, std::size_t i) {
    return listed_name_at(node.labels, node.label_offsets, i);
}

inline NameAt rel_type_at(const RelationshipPattern& rel, std::size_t i) {
    return listed_name_at(rel.types, rel.type_offsets, i);
}

inline NameAt lookup_key_at(const Expression::PropertyLookup& lookup) {
    return NameAt{lookup.key, lookup.key_offset, nullptr};
}

// Key `key` of a node or relationship pattern's property map: every place it was written.
template <class Pattern>
NameAt pattern_key_at(const Pattern& pattern, std::string_view key) {
    return NameAt{key, kNoOffset, pattern.properties ? &*pattern.properties : nullptr};
}

}  // namespace tarnwick
