// Where the names that a diagnostic can fix stand in the query text.
//
// The tree records the byte offset of each label, type and property key next to the name
// (`label_offsets`, `type_offsets`, `key_offsets`, `key_offset`). A tree built without them
// gives names with no sites, which the correction then leaves as they are.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "parser/syntax/ast.h"
#include "validator/context.h"

namespace tarnwick {

template <class T>
NameAt label_at(const T& node, std::size_t i) {
    NameAt at;
    at.name = node.labels[i];
    if constexpr (requires { node.label_offsets[i]; }) {
        if (i < node.label_offsets.size()) at.add_offset(node.label_offsets[i]);
    }
    return at;
}

template <class T = RelationshipPattern>
NameAt type_at(const T& rel, std::size_t i) {
    NameAt at;
    at.name = rel.types[i];
    if constexpr (requires { rel.type_offsets[i]; }) {
        if (i < rel.type_offsets.size()) at.add_offset(rel.type_offsets[i]);
    }
    return at;
}

// Key `i` of a SET or REMOVE property item.
template <class T>
NameAt key_at(const T& item, std::size_t i) {
    NameAt at;
    at.name = item.keys[i];
    if constexpr (requires { item.key_offsets[i]; }) {
        if (i < item.key_offsets.size()) at.add_offset(item.key_offsets[i]);
    }
    return at;
}

template <class T = Expression::PropertyLookup>
NameAt lookup_key_at(const T& lookup) {
    NameAt at;
    at.name = lookup.key;
    if constexpr (requires { lookup.key_offset; }) at.add_offset(lookup.key_offset);
    return at;
}

// Key `key`, entry `entry` of a pattern's property map: every place the key is written.
template <class T = Properties>
NameAt map_key_at(const T& properties, std::size_t entry, std::string_view key) {
    NameAt at;
    at.name = key;
    if constexpr (requires { properties.key_offsets; }) {
        for (const auto& [index, offset] : properties.key_offsets) {
            if (index == entry) at.add_offset(offset);
        }
    }
    return at;
}

}  // namespace tarnwick
