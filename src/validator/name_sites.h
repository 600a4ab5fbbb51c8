// The fixable names of the tree, with what holds them and, when the tree records them, their
// byte offsets (`label_offsets`, `type_offsets`, `key_offsets`, `key_offset` beside the names).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "parser/syntax/ast.h"
#include "validator/context.h"

namespace tarnwick {

namespace detail {
template <class T>
void add_parallel_offset(NameAt& at, const T& offsets, std::size_t i) {
    if (i < offsets.size()) at.add_offset(offsets[i]);
}
}  // namespace detail

template <class T = NodePattern>
NameAt node_label_at(const T& node, std::size_t i) {
    NameAt at;
    at.name = node.labels[i];
    at.ref = {NameRef::Kind::NodeLabel, &node, i, {}};
    if constexpr (requires { node.label_offsets; }) {
        detail::add_parallel_offset(at, node.label_offsets, i);
    }
    return at;
}

template <class T = RelationshipPattern>
NameAt rel_type_at(const T& rel, std::size_t i) {
    NameAt at;
    at.name = rel.types[i];
    at.ref = {NameRef::Kind::RelType, &rel, i, {}};
    if constexpr (requires { rel.type_offsets; }) {
        detail::add_parallel_offset(at, rel.type_offsets, i);
    }
    return at;
}

// Label `i` of a SET or REMOVE label item.
template <class T>
NameAt item_label_at(const T& item, std::size_t i) {
    NameAt at;
    at.name = item.labels[i];
    at.ref = {NameRef::Kind::ItemName, &item.labels, i, {}};
    if constexpr (requires { item.label_offsets; }) {
        detail::add_parallel_offset(at, item.label_offsets, i);
    }
    return at;
}

// Key `i` of a SET or REMOVE property item.
template <class T>
NameAt item_key_at(const T& item, std::size_t i) {
    NameAt at;
    at.name = item.keys[i];
    at.ref = {NameRef::Kind::ItemName, &item.keys, i, {}};
    if constexpr (requires { item.key_offsets; }) {
        detail::add_parallel_offset(at, item.key_offsets, i);
    }
    return at;
}

template <class T = Expression::PropertyLookup>
NameAt lookup_key_at(const T& lookup) {
    NameAt at;
    at.name = lookup.key;
    at.ref = {NameRef::Kind::Lookup, &lookup, 0, {}};
    if constexpr (requires { lookup.key_offset; }) at.add_offset(lookup.key_offset);
    return at;
}

// Key `key` (entry `entry` of the map) of a node or relationship pattern's property map.
template <class Pattern>
NameAt pattern_key_at(const Pattern& pattern, std::size_t entry, std::string_view key) {
    NameAt at;
    at.name = key;
    constexpr bool node = std::is_same_v<Pattern, NodePattern>;
    at.ref = {node ? NameRef::Kind::NodeKey : NameRef::Kind::RelKey, &pattern, 0, key};
    if constexpr (requires { pattern.properties->key_offsets; }) {
        for (const auto& [index, offset] : pattern.properties->key_offsets) {
            if (index == entry) at.add_offset(offset);
        }
    }
    return at;
}

}  // namespace tarnwick
