/*
 * Keeps a schema in two maps, one from label to property names and one from type to endpoints plus
 * property names, and answers queries by looking them up directly. The setters replace a whole
 * entry through insert_or_assign. The listings copy keys or names into fresh vectors and sort them
 * by bytes, so callers never depend on map order. Unknown names give an empty vector, nullopt or
 * false, never an error. merge copies its first argument and then folds the second one into that
 * copy.
 */
#include "schema/schema.h"

#include <algorithm>

namespace tarnwick {
namespace {

// std::string compares as unsigned bytes (char_traits<char>::lt), prefix first.
void sort_bytes(std::vector<std::string>& texts) { std::sort(texts.begin(), texts.end()); }

template <class Map>
std::vector<std::string> sorted_keys(const Map& map) {
    std::vector<std::string> keys;
    // Each map entry yields exactly one key, so reserving the size up front avoids regrowth.
    keys.reserve(map.size());
    for (const auto& entry : map) keys.push_back(entry.first);
    sort_bytes(keys);
    return keys;
}

}  // namespace

std::vector<std::string> sorted_texts(const PropertySet& set) {
    std::vector<std::string> texts(set.begin(), set.end());
    sort_bytes(texts);
    return texts;
}

void Schema::set_node(std::string label, PropertySet properties) {
    nodes.insert_or_assign(std::move(label), std::move(properties));
}

void Schema::set_relationship(std::string rel_type, RelationshipDef def) {
    relationships.insert_or_assign(std::move(rel_type), std::move(def));
}

void Schema::set_relationship(std::string rel_type, std::string src_label, std::string tgt_label,
                              PropertySet properties) {
    set_relationship(
        std::move(rel_type),
        RelationshipDef{std::move(src_label), std::move(tgt_label), std::move(properties)});
}

std::vector<std::string> Schema::node_labels() const { return sorted_keys(nodes); }

std::vector<std::string> Schema::rel_types() const { return sorted_keys(relationships); }

std::vector<std::string> Schema::node_properties(std::string_view label) const {
    const PropertySet* set = nodes.find(label);
    // find gives null for an unknown label; the result is then an empty list rather than a
    // failure.
    return set ? sorted_texts(*set) : std::vector<std::string>{};
}

std::vector<std::string> Schema::rel_properties(std::string_view rel_type) const {
    const RelationshipDef* def = relationships.find(rel_type);
    return def ? sorted_texts(def->property_set) : std::vector<std::string>{};
}

std::optional<std::pair<std::string, std::string>> Schema::rel_endpoints(
    std::string_view rel_type) const {
    const RelationshipDef* def = relationships.find(rel_type);
    if (!def) return std::nullopt;
    return std::make_pair(def->src_label, def->tgt_label);
}

bool Schema::node_has_property(std::string_view label, std::string_view key) const {
    const PropertySet* set = nodes.find(label);
    return set && set->contains(key);
}

Schema merge(const Schema& self, const Schema& other) {
    Schema merged = self;
    for (const auto& [label, properties] : other.nodes) {
        // A label only `other` has is added with an empty set and then filled. A shared label
        // keeps `self`'s names, and `other`'s names are inserted after them.
        PropertySet& into = merged.nodes.get_or_insert(label);
        for (const std::string& name : properties) into.insert(name);
    }
    for (const auto& [rel_type, def] : other.relationships) {
        // For a shared type only the property names are united; `self`'s endpoint labels stay even
        // when `other` names different ones.
        if (RelationshipDef* into = merged.relationships.find(rel_type)) {
            for (const std::string& name : def.property_set) into->property_set.insert(name);
        } else {
            // A type only `other` has is copied whole, endpoints included.
            merged.relationships.insert_or_assign(rel_type, def);
        }
    }
    return merged;
}

}  // namespace tarnwick
