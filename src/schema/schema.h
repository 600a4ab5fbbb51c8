// The graph schema: node labels with their property names, relationship types
// with their endpoint labels and property names.
//
// Texts compare byte for byte. Maps and sets keep insertion order (a repeated
// key keeps its first place and takes the last value), so map-driven output
// such as the JSON form follows the order of the input; copies keep it too.
// Every listing below is sorted ascending by bytes instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/ordered.h"

namespace tarnwick {

using PropertySet = OrderedSet;

struct RelationshipDef {
    std::string src_label;
    std::string tgt_label;
    PropertySet property_set;
};

struct Schema {
    OrderedMap<PropertySet> nodes;              // label -> property names
    OrderedMap<RelationshipDef> relationships;  // type -> definition

    // Building. A label or type set again keeps its place and takes the new value.
    void set_node(std::string label, PropertySet properties);
    void set_relationship(std::string rel_type, RelationshipDef def);
    void set_relationship(std::string rel_type, std::string src_label, std::string tgt_label,
                          PropertySet properties);

    // Sorted listings: new vectors, ascending by bytes; an unknown name gives an empty list.
    std::vector<std::string> node_labels() const;
    std::vector<std::string> rel_types() const;
    std::vector<std::string> node_properties(std::string_view label) const;
    std::vector<std::string> rel_properties(std::string_view rel_type) const;
    std::optional<std::pair<std::string, std::string>> rel_endpoints(
        std::string_view rel_type) const;

    // Look-ups: one hash look-up each, no allocation.
    bool has_node_label(std::string_view label) const { return nodes.contains(label); }
    bool has_rel_type(std::string_view rel_type) const { return relationships.contains(rel_type); }
    const PropertySet* find_node(std::string_view label) const { return nodes.find(label); }
    const RelationshipDef* find_relationship(std::string_view rel_type) const {
        return relationships.find(rel_type);
    }
    // False when the label is unknown.
    bool node_has_property(std::string_view label, std::string_view key) const;
};

// The texts of a listing sorted ascending by unsigned bytes.
std::vector<std::string> sorted_texts(const PropertySet& set);

// Union of two schemas: `self`'s labels and types in their order, then those only
// `other` has; shared names unite their property sets, and a shared relationship
// type keeps `self`'s endpoint labels.
Schema merge(const Schema& self, const Schema& other);

// Compact JSON form: {"nodes":{label:[props]},"relationships":{type:[src,tgt,[props]]}},
// entries and properties in insertion order.
std::string schema_to_json(const Schema& schema);

// Reads the JSON form (an object with "nodes" and "relationships", or a two-element
// array). On failure `error` holds the message followed by " at line {l} column {c}".
struct SchemaJsonResult {
    std::optional<Schema> schema;
    std::string error;

    bool ok() const { return schema.has_value(); }
};
SchemaJsonResult schema_from_json(std::string_view text);

// Text renderings for prompts; all three read only the sorted listings.
std::string to_prompt(const Schema& schema);
std::string to_markdown(const Schema& schema);
std::string to_cypher_context(const Schema& schema);

}  // namespace tarnwick
