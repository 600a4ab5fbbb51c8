#include "validator/pattern_checks.h"

#include <algorithm>
#include <cstdint>
#include <utility>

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

// The known types of one relationship: when none fits it whole, the findings of the type that
// stands for it, as if it were written alone (its unknown keys, then its endpoints).
void check_known_types(ValidationContext& context, const TypeFit& fit,
                       const RelationshipPattern& relationship) {
    const KnownType* type = fit.standing();
    if (!type) return;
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

}  // namespace

void check_node_pattern(ValidationContext& context, const NodePattern& node) {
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
    // A pattern [:A|B] matches a relationship of any one of its types, so the known types are
    // checked together. Those checks run at the turn of the first known type, which keeps the
    // order of a single-type pattern.
    bool checked_known = false;
    for (const WrittenName& type : relationship.types) {
        if (!context.schema.has_rel_type(type.text)) {
            push_unknown_name(context, DiagnosticCode::UnknownRelType,
                              "Unknown relationship type: ", name_at(type), NameList::rel_types());
        } else if (!checked_known) {
            checked_known = true;
            check_known_types(context, TypeFit(context, relationship, left_labels, right_labels),
                              relationship);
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
        for (const BoundName& name : list.known_names(is_known)) f(name);
    };
    std::vector<VariableType> types;  // the relationship types of the list the schema knows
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
        // A relationship has one of its types: a key is unknown only when no known type it is
        // bound with has it, and is reported once, against the type `reported_type` picks.
        if (checked_types || !context.schema.has_rel_type(name.name)) return;
        checked_types = true;
        for (const NameAt& key : keys) {
            bool known = std::any_of(types.begin(), types.end(), [&](const VariableType& t) {
                return t.def->property_set.contains(key.name);
            });
            if (known) continue;
            const VariableType& type = reported_type(context, types, key.name);
            std::string head = quoted_key_head(key.name);
            head += "on variable '";
            head += variable;
            head += "' with relationship type :";
            head += type.name;
            push_unknown_property(context, DiagnosticCode::UnknownRelPropertyOnVar, std::move(head),
                                  key, NameList::rel_properties(type.name));
        }
    });
}

}  // namespace tarnwick
