/*
 * Records in a Scope the variables that patterns and clauses introduce. Node and relationship
 * variables go through bind_accumulate with their labels or types, and a flag that is false for
 * nodes and true for relationships. Path, UNWIND and YIELD variables go through bind_replace with
 * an empty list. A path is walked start node first, then each hop's relationship before its node.
 */
#include "validator/binding.h"

namespace tarnwick {

void bind_node_variable(Scope& scope, const NodePattern& node) {
    if (node.variable) scope.bind_accumulate(*node.variable, node.labels, false);
}

void bind_relationship_variable(Scope& scope, const RelationshipPattern& relationship) {
    if (relationship.variable) {
        scope.bind_accumulate(*relationship.variable, relationship.types, true);
    }
}

void bind_element(Scope& scope, const PatternElement& element) {
    bind_node_variable(scope, element.start);
    for (const PatternHop& hop : element.chain) {
        bind_relationship_variable(scope, hop.relationship);
        bind_node_variable(scope, hop.node);
    }
}

void bind_pattern(Scope& scope, const std::vector<PatternPart>& parts) {
    for (const PatternPart& part : parts) {
        // The path variable is bound before the element's own variables, part by part in written
        // order.
        if (part.path_variable) scope.bind_replace(*part.path_variable, {});
        bind_element(scope, part.element);
    }
}

void bind_reading_clause(Scope& scope, const ReadingClause& clause) {
    if (const auto* match = std::get_if<ReadingClause::Match>(&clause.value)) {
        bind_pattern(scope, match->pattern);
    } else if (const auto* unwind = std::get_if<ReadingClause::Unwind>(&clause.value)) {
        scope.bind_replace(unwind->variable, {});
    } else if (const auto* call = std::get_if<ReadingClause::InQueryCall>(&clause.value)) {
        for (const YieldItem& item : call->call.yield_items) scope.bind_replace(item.variable, {});
    }
    // A CALL { } subquery adds what its RETURN projects when it is checked.
}

void bind_updating_clause(Scope& scope, const UpdatingClause& clause) {
    if (const auto* create = std::get_if<UpdatingClause::Create>(&clause.value)) {
        bind_pattern(scope, create->pattern);
    } else if (const auto* merge = std::get_if<UpdatingClause::Merge>(&clause.value)) {
        // MERGE has a single part, bound the way bind_pattern binds each one.
        if (merge->pattern_part.path_variable) {
            scope.bind_replace(*merge->pattern_part.path_variable, {});
        }
        bind_element(scope, merge->pattern_part.element);
    }
}

}  // namespace tarnwick
