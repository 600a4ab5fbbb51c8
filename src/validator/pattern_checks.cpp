#include "validator/pattern_checks.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "validator/name_sites.h"
#include "validator/seen_names.h"
#include "validator/suggestions.h"

namespace tarnwick {
namespace {

std::string quoted_key_head(std::string_view key) {
    std::string out = "Unknown property '";
    out += key;
    out += "' ";
    return out;
}

std::string prefixed_labels(const std::vector<std::string>& labels) {
    std::string out;
    for (const std::string& label : labels) {
        if (!out.empty()) out += ", ";
        out += ':';
        out += label;
    }
    return out;
}

// Whether a node with `labels` would be refused as the `expected` endpoint: it has labels, none
// is the expected one, and at least one is a label the schema knows.
bool endpoint_refused(const Schema& schema, const std::vector<std::string>& labels,
                      std::string_view expected) {
    if (labels.empty()) return false;
    if (std::find(labels.begin(), labels.end(), expected) != labels.end()) return false;
    return std::any_of(labels.begin(), labels.end(),
                       [&](const std::string& label) { return schema.has_node_label(label); });
}

struct KnownType {
    std::string_view name;
    const RelationshipDef* def;
};

// One endpoint test over all known types: E401 (for the first type) only when none accepts.
void check_endpoint(ValidationContext& context, const std::vector<KnownType>& types,
                    const std::vector<std::string>& labels, bool source) {
    for (const KnownType& type : types) {
        const std::string& expected = source ? type.def->src_label : type.def->tgt_label;
        if (!endpoint_refused(context.schema, labels, expected)) return;
    }
    const KnownType& first = types.front();
    std::string message = "Relationship :";
    message += first.name;
    message += source ? " expects source label :" : " expects target label :";
    message += source ? first.def->src_label : first.def->tgt_label;
    message += ", but node has label(s): ";
    message += prefixed_labels(labels);
    push_error(context, DiagnosticCode::WrongEndpointLabel, std::move(message));
}

// The type an unknown key is reported against: the first known type that has a key close
// enough to suggest, so the report offers a correction; else the first known type.
const KnownType& reported_type(ValidationContext& context, const std::vector<KnownType>& types,
                               std::string_view key) {
    for (const KnownType& type : types) {
        if (context.closest(key, NameList::rel_properties(type.name))) return type;
    }
    return types.front();
}

// E302 for keys no known type has, then the endpoint tests, all against the known types.
void check_known_types(ValidationContext& context, const RelationshipPattern& relationship,
                       const std::vector<KnownType>& types,
                       const std::vector<std::string>& left_labels,
                       const std::vector<std::string>& right_labels) {
    if (relationship.properties) {
        if (const auto* map = std::get_if<Properties::Map>(&relationship.properties->value)) {
            for (const auto& map_entry : *map) {
                const std::string& key = map_entry.first;
                bool known = std::any_of(types.begin(), types.end(), [&](const KnownType& t) {
                    return t.def->property_set.contains(key);
                });
                if (!known) {
                    const KnownType& type = reported_type(context, types, key);
                    std::string head = quoted_key_head(key);
                    head += "for relationship type :";
                    head += type.name;
                    push_unknown_property(context, DiagnosticCode::UnknownRelProperty,
                                          std::move(head), pattern_key_at(relationship, key),
                                          NameList::rel_properties(type.name));
                }
            }
        }
    }
    switch (relationship.direction) {
        case Direction::Outgoing:
            check_endpoint(context, types, left_labels, true);
            check_endpoint(context, types, right_labels, false);
            break;
        case Direction::Incoming:
            check_endpoint(context, types, right_labels, true);
            check_endpoint(context, types, left_labels, false);
            break;
        case Direction::Undirected:
            break;
    }
}

}  // namespace

void check_node_pattern(ValidationContext& context, const NodePattern& node) {
    // The labels the schema has, in order, found once when there are keys to test against them.
    const auto* map =
        node.properties ? std::get_if<Properties::Map>(&node.properties->value) : nullptr;
    std::vector<std::pair<std::string_view, const PropertySet*>> known;
    for (std::size_t i = 0; i < node.labels.size(); ++i) {
        if (const PropertySet* properties = context.schema.find_node(node.labels[i])) {
            if (map) known.emplace_back(node.labels[i], properties);
        } else {
            push_unknown_name(context, DiagnosticCode::UnknownNodeLabel,
                              "Unknown node label: ", node_label_at(node, i),
                              NameList::node_labels());
        }
    }
    if (!map) return;
    for (const auto& map_entry : *map) {
        const std::string& key = map_entry.first;
        for (const auto& [label, properties] : known) {
            ++context.steps;
            if (properties->contains(key)) continue;
            std::string head = quoted_key_head(key);
            head += "for node label :";
            head += label;
            push_unknown_property(context, DiagnosticCode::UnknownNodeProperty, std::move(head),
                                  pattern_key_at(node, key), NameList::node_properties(label));
        }
    }
}

void check_relationship_pattern(ValidationContext& context, const RelationshipPattern& relationship,
                                const std::vector<std::string>& left_labels,
                                const std::vector<std::string>& right_labels) {
    // A pattern [:A|B] matches a relationship of any one of its types, so a key or an endpoint
    // is wrong only when no known type of the list allows it. Those checks run at the turn of
    // the first known type, which keeps the order of a single-type pattern.
    // Each known type once, in order of first mention: a repeated type changes no result.
    std::vector<KnownType> known;
    SeenNames seen;
    for (const std::string& type : relationship.types) {
        const RelationshipDef* def = context.schema.find_relationship(type);
        if (def && (relationship.types.size() == 1 || seen.insert(type))) {
            known.push_back({type, def});
        }
    }
    bool checked_known = false;
    for (std::size_t i = 0; i < relationship.types.size(); ++i) {
        if (!context.schema.has_rel_type(relationship.types[i])) {
            push_unknown_name(context, DiagnosticCode::UnknownRelType,
                              "Unknown relationship type: ", rel_type_at(relationship, i),
                              NameList::rel_types());
        } else if (!checked_known) {
            checked_known = true;
            check_known_types(context, relationship, known, left_labels, right_labels);
        }
    }
}

void check_pattern_element(ValidationContext& context, const PatternElement& element) {
    check_node_pattern(context, element.start);
    const NodePattern* left = &element.start;
    for (const PatternHop& hop : element.chain) {
        check_relationship_pattern(context, hop.relationship, left->labels, hop.node.labels);
        check_node_pattern(context, hop.node);
        left = &hop.node;
    }
}

void check_property_on_variable(ValidationContext& context, std::string_view variable,
                                std::span<const NameAt> keys) {
    const ScopeLayer::Entry* entry = context.scope.find_entry(variable);
    if (!entry) return;
    const BoundList& list = entry->list;  // the checks below never change the scope
    // Only the names the schema has can raise anything. A long list keeps them, found once per
    // bound name; a short one is read as it is.
    auto each_name = [&](auto&& f) {
        if (list.size() <= 8) {
            list.for_each(f);
            return;
        }
        auto is_known = [&](const BoundName& name) {
            return name.relationship ? context.schema.has_rel_type(name.name)
                                     : context.schema.has_node_label(name.name);
        };
        for (const BoundName& name : list.known_names(is_known, context.steps)) f(name);
    };
    std::vector<KnownType> types;  // the relationship types of the list the schema knows
    each_name([&](const BoundName& name) {
        if (!name.relationship) return;
        if (const RelationshipDef* def = context.schema.find_relationship(name.name)) {
            types.push_back({name.name, def});
        }
    });
    bool checked_types = false;
    each_name([&](const BoundName& name) {
        if (!name.relationship) {
            const PropertySet* properties = context.schema.find_node(name.name);
            if (!properties) return;
            for (const NameAt& key : keys) {
                if (properties->contains(key.name)) continue;
                std::string head = quoted_key_head(key.name);
                head += "on variable '";
                head += variable;
                head += "' with label :";
                head += name.name;
                push_unknown_property(context, DiagnosticCode::UnknownNodePropertyOnVar,
                                      std::move(head), key, NameList::node_properties(name.name));
            }
            return;
        }
        // A relationship has one of its types: a key is unknown only when no known type has
        // it, and is reported once, against the first known type.
        if (checked_types || !context.schema.has_rel_type(name.name)) return;
        checked_types = true;
        for (const NameAt& key : keys) {
            bool known = std::any_of(types.begin(), types.end(), [&](const KnownType& t) {
                return t.def->property_set.contains(key.name);
            });
            if (known) continue;
            std::string head = quoted_key_head(key.name);
            head += "on variable '";
            head += variable;
            head += "' with relationship type :";
            head += types.front().name;
            push_unknown_property(context, DiagnosticCode::UnknownRelPropertyOnVar, std::move(head),
                                  key, NameList::rel_properties(types.front().name));
        }
    });
}

}  // namespace tarnwick
