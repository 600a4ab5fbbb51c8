/*
 * Binds the variables that patterns and clauses introduce into context.scope. Paths are walked
 * left to right so that each relationship sees the labels of the nodes on both sides. Node and
 * relationship variables are bound through bind_accumulate with their labels or types. Path,
 * UNWIND and YIELD variables are bound through bind_replace with an empty list. A relationship
 * with several types is narrowed through TypeFit. The two public clause entries dispatch through
 * std::visit to one bind_clause overload per alternative.
 */
#include "validator/variable_binding.h"

#include <string_view>
#include <variant>

#include "validator/type_fit.h"

namespace tarnwick {

void bind_node_variable(Scope& scope, const NodePattern& node) {
    // A node without a variable binds nothing; otherwise its written labels are accumulated.
    if (node.variable) scope.bind_accumulate(*node.variable, node.labels, false);
}

void bind_relationship_variable(ValidationContext& context, const RelationshipPattern& relationship,
                                const std::vector<WrittenName>& left_labels,
                                const std::vector<WrittenName>& right_labels) {
    if (!relationship.variable) return;
    // A single written type is bound as written; TypeFit is built only when there are several.
    if (relationship.types.size() > 1) {
        const TypeFit fit(context, relationship, left_labels, right_labels);
        // With at most one known type there is nothing to choose between, so the types are bound
        // as written below.
        if (fit.known().size() > 1) {
            // Unknown types are kept as written: they take no part in the key checks.
            std::vector<std::string_view> types;
            for (const WrittenName& type : relationship.types) {
                // For example, [r:A|B|X] with X unknown and only A held binds r with X, then A:
                // unknown types first, then held known types in order of first mention.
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
        // left->labels belongs to the node before this hop, and hop.node to the one after; TypeFit
        // picks source and target from the direction.
        bind_relationship_variable(context, hop.relationship, left->labels, hop.node.labels);
        bind_node_variable(context.scope, hop.node);
        left = &hop.node;
    }
}

void bind_pattern(ValidationContext& context, const std::vector<PatternPart>& parts) {
    for (const PatternPart& part : parts) {
        // The path variable is bound before the element's own variables, with no types.
        if (part.path_variable) context.scope.bind_replace(*part.path_variable, {});
        bind_element(context, part.element);
    }
}

namespace {

// What each kind of clause binds: one overload per alternative, so a new alternative does not
// compile until it says what it binds.
void bind_clause(ValidationContext& context, const ReadingClause::Match& match) {
    bind_pattern(context, match.pattern);
}
void bind_clause(ValidationContext& context, const ReadingClause::Unwind& unwind) {
    // The UNWIND variable replaces any earlier binding of the name, with no types.
    context.scope.bind_replace(unwind.variable, {});
}
void bind_clause(ValidationContext& context, const ReadingClause::InQueryCall& call) {
    for (const YieldItem& item : call.call.yield_items) {
        context.scope.bind_replace(item.variable, {});
    }
}
// A CALL { } subquery adds what its RETURN projects when it is checked.
void bind_clause(ValidationContext&, const ReadingClause::CallSubquery&) {}

void bind_clause(ValidationContext& context, const UpdatingClause::Create& create) {
    bind_pattern(context, create.pattern);
}
void bind_clause(ValidationContext& context, const UpdatingClause::Merge& merge) {
    // A MERGE holds a single pattern part, bound the same way bind_pattern binds each part.
    if (merge.pattern_part.path_variable) {
        context.scope.bind_replace(*merge.pattern_part.path_variable, {});
    }
    bind_element(context, merge.pattern_part.element);
}
// These bind nothing; a FOREACH binds its variable around the checks of its body.
template <class T>
requires expr::OneOf<T, UpdatingClause::Set, UpdatingClause::Remove, UpdatingClause::Delete,
                     UpdatingClause::Foreach>
void bind_clause(ValidationContext&, const T&) {}

}  // namespace

void bind_reading_clause(ValidationContext& context, const ReadingClause& clause) {
    // Each alternative must have an overload, or this call does not compile.
    std::visit([&](const auto& kind) { bind_clause(context, kind); }, clause.value);
}

void bind_updating_clause(ValidationContext& context, const UpdatingClause& clause) {
    std::visit([&](const auto& kind) { bind_clause(context, kind); }, clause.value);
}

}  // namespace tarnwick
