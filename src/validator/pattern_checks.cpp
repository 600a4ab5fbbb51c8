#include "validator/pattern_checks.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "validator/expression_checks.h"
#include "validator/known_bound_names.h"
#include "validator/name_sites.h"
#include "validator/seen_names.h"
#include "validator/type_fit.h"
#include "validator/work_meter.h"

namespace tarnwick {
namespace {

std::string quoted_key_head(std::string_view key) {
    std::string out = "Unknown property '";
    out += key;
    out += "' ";
    return out;
}

std::string prefixed_labels(const std::vector<WrittenName>& labels) {
    std::string out;
    for (const WrittenName& label : labels) {
        if (!out.empty()) out += ", ";
        out += ':';
        out += label.text;
    }
    return out;
}

struct VariableType {
    std::string_view name;
    const RelationshipDef* def;
};

void push_wrong_endpoint(ValidationContext& context, const KnownType& type,
                         const EndpointLabels& node, bool source) {
    std::string message = "Relationship :";
    message += type.name;
    message += source ? " expects source label :" : " expects target label :";
    message += source ? type.def->src_label : type.def->tgt_label;
    message += ", but node has label(s): ";
    message += prefixed_labels(node.labels());
    push_finding(context, DiagnosticCode::WrongEndpointLabel, std::move(message));
}

// The type an unknown key read through a variable is reported against: the first that has a
// key close enough to suggest, so the report offers a correction; else the first.
const VariableType& reported_type(ValidationContext& context,
                                  const std::vector<VariableType>& types, std::string_view key) {
    for (const VariableType& type : types) {
        if (context.closest(key, NameList::rel_properties(type.name))) return type;
    }
    return types.front();
}

// When no known type fits a relationship whole, the findings of the type that stands for it, as
// if it were written alone (its unknown keys, then its endpoints).
void check_standing_type(ValidationContext& context, const TypeFit& fit,
                         const RelationshipPattern& relationship) {
    const KnownType* type = fit.standing();
    if (const Properties::Map* map = fit.map()) {
        for (const auto& map_entry : *map) {
            const std::string& key = map_entry.first;
            if (type->def->property_set.contains(key)) continue;
            std::string head = quoted_key_head(key);
            head += "for relationship type :";
            head += type->name;
            push_unknown_property(context, DiagnosticCode::UnknownRelProperty, std::move(head),
                                  pattern_key_at(relationship, key),
                                  NameList::rel_properties(type->name));
        }
    }
    if (!fit.directed()) return;
    if (fit.source().refuses(type->def->src_label)) {
        push_wrong_endpoint(context, *type, fit.source(), true);
    }
    if (fit.target().refuses(type->def->tgt_label)) {
        push_wrong_endpoint(context, *type, fit.target(), false);
    }
}

// Where a pattern's keys stand, and the names its map's values hold: what a collecting walk
// lists instead of the pattern's checks. A key means the variable's binding; without a variable
// it means only its own map, whose places its fix sites already hold.
template <class Pattern>
void collect_map_places(ValidationContext& context, const Pattern& pattern) {
    if (!pattern.properties) return;
    const Properties& properties = *pattern.properties;
    const Properties::Map* map = properties.map();
    if (!map) return;
    const std::uint32_t meaning =
        pattern.variable ? binding_identity(context, *pattern.variable) : 0;
    for (const WrittenKey& key : properties.written_keys) {
        if (key.entry >= map->size()) continue;
        const std::string& text = (map->begin() + key.entry)->first;
        note_place(context, NameRole::Key, meaning, text, key.offset);
    }
    for (const auto& entry : *map) {
        if (entry.second) check_expression(context, *entry.second);
    }
    if (properties.dropped) {
        for (const ExprBox& value : *properties.dropped) {
            if (value) check_expression(context, *value);
        }
    }
}

}  // namespace

void check_node_pattern(ValidationContext& context, const NodePattern& node) {
    if (context.collecting()) {
        for (const WrittenName& label : node.labels) note_place(context, NameRole::Label, label);
        collect_map_places(context, node);
        return;
    }
    // The labels the schema has, each once and in order of first mention, found once when there
    // are keys to test against them: a repeated label changes no key's result.
    const auto* map = node.properties ? node.properties->map() : nullptr;
    std::vector<std::pair<std::string_view, const PropertySet*>> known;
    SeenNames seen;
    for (const WrittenName& label : node.labels) {
        if (const PropertySet* properties = context.schema.find_node(label.text)) {
            if (map && (node.labels.size() == 1 || seen.insert(label.text))) {
                known.emplace_back(label.text, properties);
            }
        } else {
            push_unknown_name(context, DiagnosticCode::UnknownNodeLabel,
                              "Unknown node label: ", name_at(label), NameList::node_labels());
        }
    }
    if (!map) return;
    for (const auto& map_entry : *map) {
        const std::string& key = map_entry.first;
        for (const auto& [label, properties] : known) {
            WorkMeter::count();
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
                                const std::vector<WrittenName>& left_labels,
                                const std::vector<WrittenName>& right_labels) {
    if (context.collecting()) {
        for (const WrittenName& type : relationship.types)
            note_place(context, NameRole::Type, type);
        collect_map_places(context, relationship);
        return;
    }
    // A pattern [:A|B] matches a relationship of any one of its types, so the known types are
    // weighed together, once the first of them is met. The findings of the type that stands for
    // them come where that type is written, among the unknown types' findings.
    std::optional<TypeFit> fit;
    for (std::size_t at = 0; at < relationship.types.size(); ++at) {
        const WrittenName& type = relationship.types[at];
        if (!context.schema.has_rel_type(type.text)) {
            push_unknown_name(context, DiagnosticCode::UnknownRelType,
                              "Unknown relationship type: ", name_at(type), NameList::rel_types());
            continue;
        }
        if (!fit) fit.emplace(context, relationship, left_labels, right_labels);
        const KnownType* standing = fit->standing();
        if (standing && standing->written == at) check_standing_type(context, *fit, relationship);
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

namespace {

void check_label_keys(ValidationContext& context, std::string_view variable, std::string_view label,
                      const PropertySet& properties, std::span<const NameAt> keys) {
    for (const NameAt& key : keys) {
        if (properties.contains(key.name)) continue;
        std::string head = quoted_key_head(key.name);
        head += "on variable '";
        head += variable;
        head += "' with label :";
        head += label;
        push_unknown_property(context, DiagnosticCode::UnknownNodePropertyOnVar, std::move(head),
                              key, NameList::node_properties(label));
    }
}

void push_unknown_key_of_types(ValidationContext& context, std::string_view variable,
                               const NameAt& key, std::string_view type) {
    std::string head = quoted_key_head(key.name);
    head += "on variable '";
    head += variable;
    head += "' with relationship type :";
    head += type;
    push_unknown_property(context, DiagnosticCode::UnknownRelPropertyOnVar, std::move(head), key,
                          NameList::rel_properties(type));
}

// A short list, read as it is.
void check_keys_on_short_list(ValidationContext& context, std::string_view variable,
                              const BoundList& list, std::span<const NameAt> keys) {
    WorkMeter::count(list.size() * (keys.size() + 1));  // two walks, and one per key at most
    std::vector<VariableType> types;  // the relationship types of the list the schema knows
    list.for_each([&](const BoundName& name) {
        if (!name.relationship) return;
        if (const RelationshipDef* def = context.schema.find_relationship(name.name)) {
            types.push_back({name.name, def});
        }
    });
    bool checked_types = false;
    list.for_each([&](const BoundName& name) {
        if (!name.relationship) {
            const PropertySet* properties = context.schema.find_node(name.name);
            if (properties) check_label_keys(context, variable, name.name, *properties, keys);
            return;
        }
        // A relationship has one of its types: a key is unknown only when no known type it is
        // bound with has it, and is reported once, against the type `reported_type` picks.
        if (checked_types || !context.schema.has_rel_type(name.name)) return;
        checked_types = true;
        for (const NameAt& key : keys) {
            bool known = std::any_of(types.begin(), types.end(), [&](const VariableType& t) {
                return t.def->property_set.contains(key.name);
            });
            if (!known) {
                push_unknown_key_of_types(context, variable, key,
                                          reported_type(context, types, key.name).name);
            }
        }
    });
}

// A long list, read through what each of its links knows: a key is looked up and searched once
// for all the types of a link, so the work per key does not grow with the list.
void check_keys_on_long_list(ValidationContext& context, std::string_view variable,
                             const BoundList& list, std::span<const NameAt> keys) {
    auto summarize = [&](const std::vector<BoundName>& names) {
        return std::make_shared<const KnownBoundNames>(context.schema, names);
    };
    auto any_type = [](std::size_t) { return true; };
    auto check_types = [&] {
        for (const NameAt& key : keys) {
            bool known = false;
            list.each_link_summary(summarize, [&](const KnownBoundNames& link) {
                return known = link.keys.any_has(key.name);
            });
            if (known) continue;
            // As `reported_type`: the first type with a close key, else the first type.
            std::optional<std::string_view> first, closer;
            list.each_link_summary(summarize, [&](const KnownBoundNames& link) {
                if (link.types.empty()) return false;
                if (!first) first = link.types.front();
                const std::size_t at = link.keys.first_close(key.name, link.types.size(), any_type);
                if (at < link.types.size()) closer = link.types[at];
                return closer.has_value();
            });
            push_unknown_key_of_types(context, variable, key, closer ? *closer : *first);
        }
    };
    // In bound order: each label's keys, and the types' keys where the first type was bound.
    bool checked_types = false;
    list.each_link_summary(summarize, [&](const KnownBoundNames& link) {
        for (std::size_t i = 0; i <= link.labels.size(); ++i) {
            if (!checked_types && !link.types.empty() && i == link.labels_before_types) {
                checked_types = true;
                check_types();
            }
            if (i == link.labels.size()) break;
            const auto& [label, properties] = link.labels[i];
            check_label_keys(context, variable, label, *properties, keys);
        }
        return false;
    });
}

}  // namespace

void check_property_on_variable(ValidationContext& context, std::string_view variable,
                                std::span<const NameAt> keys) {
    const ScopeLayer::Entry* entry = context.scope.find_entry(variable);
    if (context.collecting()) {
        const std::uint32_t meaning = entry ? entry->list.identity() : 0;
        for (const NameAt& key : keys) {
            note_place(context, NameRole::Key, meaning, key.name, key.offset);
        }
        return;
    }
    if (!entry) return;
    const BoundList& list = entry->list;  // the checks below never change the scope
    if (list.size() <= 8) {
        check_keys_on_short_list(context, variable, list, keys);
    } else {
        check_keys_on_long_list(context, variable, list, keys);
    }
}

}  // namespace tarnwick
