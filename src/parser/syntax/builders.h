// The builders from parse nodes to syntax-tree values.
//
// Each takes the node of the rule it is named after, reads only that node's
// rule, text and children, and returns its value; a failure unwinds as
// BuildFailure (node_reading.h) and ends the whole build. build_statement is
// the one entry that returns the failure as a value.
//
// The builders recurse once per nesting level of the query, which the
// parser bounds. Builders on that path are kept out of line
// ([[gnu::noinline]]) so that no caller's frame carries the large locals of
// every form it dispatches to: at the bound a build takes about 200 KiB of
// stack at most (bench_build prints it).
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "parser/syntax/ast.h"
#include "parser/syntax/node_reading.h"

namespace tarnwick {

// The root node of a successful parse (rule cypher).
std::variant<Statement, CypherError> build_statement(const ParseTree& tree, ParseTree::Index root);

namespace syntax {

// Queries
RegularQuery build_regular_query(const ParseTree& tree, Index node);
SingleQuery build_single_query(const ParseTree& tree, Index node);

// Clauses
ReadingClause build_reading_clause(const ParseTree& tree, Index node);
ProcedureCall build_procedure_call(const ParseTree& tree, Index node);
ReturnClause build_return_clause(const ParseTree& tree, Index node);
WithClause build_with_clause(const ParseTree& tree, Index node);
ProjectionBody build_projection_body(const ParseTree& tree, Index node);
std::vector<SortItem> collect_sort_items(const ParseTree& tree, Index node);
SortItem build_sort_item(const ParseTree& tree, Index node);
UpdatingClause build_updating_clause(const ParseTree& tree, Index node);
UpdatingClause::Merge build_merge_clause(const ParseTree& tree, Index node);
std::vector<SetItem> build_set_items(const ParseTree& tree, Index node);
SetItem build_set_item(const ParseTree& tree, Index node);
RemoveItem build_remove_item(const ParseTree& tree, Index node);
// The variable text and the looked-up keys of a property_expression.
struct PropertyExpression {
    std::string variable;
    std::vector<WrittenName> keys;
};
PropertyExpression build_property_expression(const ParseTree& tree, Index node);

// Patterns
std::vector<PatternPart> build_pattern(const ParseTree& tree, Index node);
PatternPart build_pattern_part(const ParseTree& tree, Index node);
PatternElement build_pattern_element(const ParseTree& tree, Index node);
NodePattern build_node_pattern(const ParseTree& tree, Index node);
RelationshipPattern build_relationship_pattern(const ParseTree& tree, Index node);
// Pairs relationship and node children from `first` on (until the parent's
// end) into hops of `chain`.
void pair_hops(const ParseTree& tree, Index parent, Index first, std::vector<PatternHop>& chain);
HopRange read_hop_range(const ParseTree& tree, Index node);
Properties build_properties(const ParseTree& tree, Index node);
Expression::MapLiteral build_map_literal(const ParseTree& tree, Index node);
// The entries of a map, keeping in `dropped` the values a repeated key replaced and appending,
// when `written` is given, each key's place.
PropertyMap read_map_literal(const ParseTree& tree, Index node, std::vector<WrittenKey>* written,
                             DroppedValues& dropped);
// Append the names of a node_labels or rel_types node, each with where it was written.
void collect_label_names(const ParseTree& tree, Index node, std::vector<WrittenName>& labels);
void collect_rel_type_names(const ParseTree& tree, Index node, std::vector<WrittenName>& types);

// Expressions
Expression build_expression(const ParseTree& tree, Index node);
Expression build_comparison_expr(const ParseTree& tree, Index node);
Expression build_add_sub_expr(const ParseTree& tree, Index node);
Expression build_postfix_expr(const ParseTree& tree, Index node);
// The key of a property_lookup, with where it was written.
WrittenName build_property_lookup(const ParseTree& tree, Index node);
// Every expression child of `parent` from `first` on, in order.
std::vector<ExprBox> collect_expressions(const ParseTree& tree, Index parent, Index first);
std::vector<Expression> collect_expression_values(const ParseTree& tree, Index parent, Index first);

// Atoms
Expression build_atom(const ParseTree& tree, Index node);

// The filter of a list comprehension or quantifier.
struct Filter {
    std::string variable;
    ExprBox list;
    ExprBox where_clause;
};
Filter build_filter_expression(const ParseTree& tree, Index node);

}  // namespace syntax
}  // namespace tarnwick
