#include "validator/variable_binding.h"

#include <string_view>

#include "validator/type_fit.h"

namespace tarnwick {

void bind_node_variable(Scope& scope, const NodePattern& node) {
    if (node.variable) scope.bind_accumulate(*node.variable, node.labels, false);
}

void bind_relationship_variable(ValidationContext& context, const RelationshipPattern& relationship,
                                const std::vector<WrittenName>& left_labels,
                                const std::vector<WrittenName>& right_labels) {
    if (!relationship.variable) return;
    if (relationship.types.size() > 1) {
        const TypeFit fit(context, relationship, left_labels, right_labels);
        if (fit.known().size() > 1) {
            // Unknown types are kept as written: they take no part in the key checks.
            std::vector<std::string_view> types;
            for (const WrittenName& type : relationship.types) {
                if (!context.schema.has_rel_type(type.text)) types.push_back(type.text);
            }
            for (const KnownType& type : fit.known()) {
                if (fit.holds(type)) types.push_back(type.name);
            }
            context.scope.bind_accumulate(*relationship.variable, types, true);
            return;
        }
    }
    context.scope.bind_accumulate(*relationship.variable, relationship.types, true);
}

void bind_element(ValidationContext& context, const PatternElement& element) {
    bind_node_variable(context.scope, element.start);
    const NodePattern* left = &element.start;
    for (const PatternHop& hop : element.chain) {
        bind_relationship_variable(context, hop.relationship, left->labels, hop.node.labels);
        bind_node_variable(context.scope, hop.node);
        left = &hop.node;
    }
}

void bind_pattern(ValidationContext& context, const std::vector<PatternPart>& parts) {
    for (const PatternPart& part : parts) {
        if (part.path_variable) context.scope.bind_replace(*part.path_variable, {});
        bind_element(context, part.element);
    }
}

void bind_reading_clause(ValidationContext& context, const ReadingClause& clause) {
    Scope& scope = context.scope;
    if (const auto* match = std::get_if<ReadingClause::Match>(&clause.value)) {
        bind_pattern(context, match->pattern);
    } else if (const auto* unwind = std::get_if<ReadingClause::Unwind>(&clause.value)) {
        scope.bind_replace(unwind->variable, {});
    } else if (const auto* call = std::get_if<ReadingClause::InQueryCall>(&clause.value)) {
        for (const YieldItem& item : call->call.yield_items) scope.bind_replace(item.variable, {});
    }
    // A CALL { } subquery adds what its RETURN projects when it is checked.
}

void bind_updating_clause(ValidationContext& context, const UpdatingClause& clause) {
    if (const auto* create = std::get_if<UpdatingClause::Create>(&clause.value)) {
        bind_pattern(context, create->pattern);
    } else if (const auto* merge = std::get_if<UpdatingClause::Merge>(&clause.value)) {
        if (merge->pattern_part.path_variable) {
            context.scope.bind_replace(*merge->pattern_part.path_variable, {});
        }
        bind_element(context, merge->pattern_part.element);
    }
}

}  // namespace tarnwick
