// Tree shapes and node spans.
#include <gtest/gtest.h>

#include "support/case_names.h"
#include "tree_printer.h"
#include "typical_queries.h"

namespace tarnwick {
namespace {

using testing::child_rules;
using testing::find_node;
using testing::parse_ok;
using testing::print_tree;

// One case shared by both parameterised suites below: the query is parsed whole as Rule::cypher,
// the nth node of the given rule is located, and expected is checked against it. NodeText reads
// expected as the node's exact source text; NodeChildren reads it as its direct child rules.
struct NodeCase {
    const char* query;
    Rule rule;
    int nth;  // which node of that rule, in pre-order
    // In NodeText, the exact bytes of the node's span; in NodeChildren, the direct children's rule
    // names in source order, joined by single spaces, and empty when the node has no child nodes.
    const char* expected;
};

// Used by gtest to name a failing parameter, so the message shows the query, the rule's name and
// which occurrence was asked for, rather than raw struct bytes.
void PrintTo(const NodeCase& c, std::ostream* os) {
    *os << c.query << " / " << rule_name(c.rule) << " #" << c.nth;
}

class NodeText : public ::testing::TestWithParam<NodeCase> {};

// parse_ok parses the whole query as Rule::cypher. find_node gives a negative index when the query
// has fewer than nth + 1 nodes of that rule. The ASSERT stops the test there, before node_text
// could be handed that index. Both checks print the whole tree so a failure shows the shape that
// was actually built.
TEST_P(NodeText, SpanCoversExactlyThisText) {
    const NodeCase& c = GetParam();
    const ParseTree tree = parse_ok(c.query);
    const long i = find_node(tree, c.rule, c.nth);
    ASSERT_GE(i, 0) << print_tree(tree);
    EXPECT_EQ(tree.node_text(i), c.expected) << print_tree(tree);
}

// The cases pin where a span starts and ends. Trailing blanks fall outside token-level nodes
// (atom, integer_literal) but inside postfix_expr and every node above it: in "RETURN 1 ", atom is
// "1" but expression is "1 ". Leading blanks and the ";" fall outside statement but inside cypher.
// Comments inside a construct stay in its span. Keywords need no separator after them: "RETURN x
// ASC" reads as x AS C, so variable #1 is "C", and "distinctx" leaves the variable "x".
INSTANTIATE_TEST_SUITE_P(
    Spans, NodeText,
    ::testing::Values(
        NodeCase{"RETURN n , m", Rule::return_item, 0, "n "},
        NodeCase{"RETURN n , m", Rule::return_item, 1, "m"},
        NodeCase{"RETURN n , m", Rule::return_items, 0, "n , m"},
        NodeCase{"RETURN 1 ", Rule::integer_literal, 0, "1"},
        NodeCase{"RETURN 1 ", Rule::atom, 0, "1"},
        NodeCase{"RETURN 1 ", Rule::postfix_expr, 0, "1 "},
        NodeCase{"RETURN 1 ", Rule::expression, 0, "1 "},
        NodeCase{"RETURN 1 ", Rule::return_body, 0, "1 "},
        NodeCase{"RETURN 1 ", Rule::return_clause, 0, "RETURN 1 "},
        NodeCase{"RETURN 1 ", Rule::statement, 0, "RETURN 1 "},
        NodeCase{"RETURN 1 ", Rule::cypher, 0, "RETURN 1 "},
        NodeCase{"  RETURN 1", Rule::cypher, 0, "  RETURN 1"},
        NodeCase{"  RETURN 1", Rule::statement, 0, "RETURN 1"},
        NodeCase{"RETURN 1;", Rule::statement, 0, "RETURN 1"},
        NodeCase{"RETURN 1;", Rule::cypher, 0, "RETURN 1;"},
        NodeCase{"MATCH (n) RETURN n", Rule::match_clause, 0, "MATCH (n) "},
        NodeCase{"MATCH (a:A )", Rule::node_labels, 0, ":A "},
        NodeCase{"MATCH (a:A :B )", Rule::node_labels, 0, ":A :B"},
        NodeCase{"MATCH (n) RETURN n ORDER BY n.x /* desc */ LIMIT 1", Rule::sort_item, 0,
                 "n.x /* desc */ "},
        NodeCase{"CALL db.labels() YIELD a, b RETURN b", Rule::yield_items, 0, "a, b"},
        NodeCase{"RETURN x is not null", Rule::null_check_op, 0, "is not null"},
        NodeCase{"RETURN x IS\n\tNOT  NULL", Rule::null_check_op, 0, "IS\n\tNOT  NULL"},
        NodeCase{"RETURN s starts with 'a'", Rule::comparison_op, 0, "starts with"},
        NodeCase{"RETURN s STARTSWITH 'a'", Rule::comparison_op, 0, "STARTSWITH"},
        NodeCase{"RETURN s ENDS /* c */ WITH 'a'", Rule::comparison_op, 0, "ENDS /* c */ WITH"},
        NodeCase{"RETURN 'abc' =~ 'a.*'", Rule::comparison_op, 0, "=~"},
        NodeCase{"RETURN x IN[1, 2]", Rule::comparison_op, 0, "IN"},
        NodeCase{"RETURN s CONTAINS'a'", Rule::comparison_op, 0, "CONTAINS"},
        NodeCase{"RETURN count(n)", Rule::function_name, 0, "count"},
        NodeCase{"RETURN a.b.c(1)", Rule::function_name, 0, "a.b.c"},
        NodeCase{"RETURN count(DISTINCT n.name) ", Rule::function_invocation, 0,
                 "count(DISTINCT n.name)"},
        NodeCase{"CALL `util`.`create`.node()", Rule::procedure_name, 0, "`util`.`create`.node"},
        NodeCase{"MATCH (n:`My Label`) RETURN n", Rule::label_name, 0, "`My Label`"},
        NodeCase{"MATCH (n) RETURN n.`count`", Rule::property_key_name, 0, "`count`"},
        NodeCase{"RETURN {a: 1, `b c`: 2}", Rule::property_key_name, 1, "`b c`"},
        NodeCase{"RETURN 0x1F", Rule::integer_literal, 0, "0x1F"},
        NodeCase{"RETURN 0o17", Rule::integer_literal, 0, "0o17"},
        NodeCase{"RETURN 007", Rule::integer_literal, 0, "007"},
        NodeCase{"RETURN 1.e5", Rule::float_literal, 0, "1.e5"},
        NodeCase{"RETURN 1.5E+3", Rule::float_literal, 0, "1.5E+3"},
        NodeCase{"RETURN 1.5e-3", Rule::float_literal, 0, "1.5e-3"},
        NodeCase{"RETURN tRuE", Rule::boolean_literal, 0, "tRuE"},
        NodeCase{"RETURN 'a\nb'", Rule::string_literal, 0, "'a\nb'"},
        NodeCase{"RETURN \"it's\"", Rule::string_literal, 0, "\"it's\""},
        NodeCase{"RETURN $match", Rule::parameter, 0, "$match"},
        NodeCase{"RETURN $1", Rule::parameter, 0, "$1"},
        NodeCase{"RETURN *", Rule::return_items, 0, "*"},
        NodeCase{"RETURN -n.x", Rule::unary_expr, 0, "-n.x"},
        NodeCase{"MATCH (n) DETACH DELETE n", Rule::delete_clause, 0, "DETACH DELETE n"},
        NodeCase{"MATCH (a)-[r]- (b)", Rule::relationship_pattern, 0, "-[r]- "},
        NodeCase{"MATCH (a)-[*2..]->(b)", Rule::range_literal, 0, "*2.."},
        NodeCase{"MATCH p = (a)-->(b), (c) RETURN p", Rule::pattern_part, 0, "p = (a)-->(b)"},
        NodeCase{"MATCH p = ALLSHORTESTPATHS((a)-[*]-(b)) RETURN p", Rule::shortest_path_call, 0,
                 "ALLSHORTESTPATHS((a)-[*]-(b))"},
        NodeCase{"RETURN distinctx", Rule::variable, 0, "x"},
        NodeCase{"RETURN x ASC", Rule::variable, 1, "C"},
        NodeCase{"UNWIND xs ASy", Rule::variable, 1, "y"},
        NodeCase{"MATCH (n)RETURNn", Rule::variable, 1, "n"},
        NodeCase{"RETURN count(distinctn)", Rule::variable, 0, "n"}),
    testing_support::ByContent());

// Same parameter type as NodeText. Here expected lists the rule of each direct child, so it fixes
// the tree's shape one level at a time without depending on spans.
class NodeChildren : public ::testing::TestWithParam<NodeCase> {};

// child_rules renders the direct children of node i in the same space-joined form as expected.
// Token-only nodes, such as the variable in "MATCH (n) RETURN n" or the return_items of "RETURN
// *", therefore compare equal to "".
TEST_P(NodeChildren, HasTheseChildRules) {
    const NodeCase& c = GetParam();
    const ParseTree tree = parse_ok(c.query);
    const long i = find_node(tree, c.rule, c.nth);
    ASSERT_GE(i, 0) << print_tree(tree);
    EXPECT_EQ(child_rules(tree, i), c.expected) << print_tree(tree);
}

// Most keywords and punctuation leave no node, but or_kw, xor_kw, and_kw, not_kw, left_arrow and
// right_arrow do. Ambiguous forms are pinned here. "[x IN range(1, 3)]" with neither WHERE nor "|"
// is a list literal, not a comprehension. "any(x)" and "reduce(x)" without their special syntax
// fall back to function_invocation. A bare "collect" is a variable. "[(a)]" is a literal. Glued
// keywords such as "OPTIONALMATCH" and "ORDERBY" still parse as their clauses.
INSTANTIATE_TEST_SUITE_P(
    Queries, NodeChildren,
    ::testing::Values(
        NodeCase{"RETURN 1", Rule::cypher, 0, "statement EOI"},
        NodeCase{"MATCH (n) RETURN n", Rule::statement, 0, "regular_query"},
        NodeCase{"MATCH (n) RETURN n", Rule::regular_query, 0, "single_query"},
        NodeCase{"MATCH (n) RETURN n", Rule::single_query, 0, "single_part_query"},
        NodeCase{"MATCH (n) RETURN n", Rule::single_part_query, 0, "reading_clause return_clause"},
        NodeCase{"MATCH (n) RETURN n", Rule::reading_clause, 0, "match_clause"},
        NodeCase{"MATCH (n) RETURN n", Rule::variable, 1, ""},
        NodeCase{"MATCH (n) SET n.x = 1", Rule::single_part_query, 0,
                 "reading_clause updating_clause"},
        NodeCase{"UNWIND [1, 2] AS x", Rule::single_part_query, 0, "reading_clause"},
        NodeCase{"CREATE (n)", Rule::single_part_query, 0, "updating_clause"},
        NodeCase{"WITH 1 AS x", Rule::multi_part_query, 0, "with_clause"},
        NodeCase{"MATCH (n) WITH n MATCH (m) RETURN m", Rule::multi_part_query, 0,
                 "reading_clause with_clause reading_clause return_clause"},
        NodeCase{"CREATE (n) WITH n MATCH (m) RETURN m", Rule::multi_part_query, 0,
                 "updating_clause with_clause reading_clause return_clause"},
        NodeCase{"RETURN 1 UNION ALL RETURN 2 UNION RETURN 3", Rule::regular_query, 0,
                 "single_query union_clause union_clause"},
        NodeCase{"CALL db.labels()", Rule::single_part_query, 0, "reading_clause"},
        NodeCase{"CALL db.labels()", Rule::reading_clause, 0, "in_query_call"},
        NodeCase{"CALL db.labels() YIELD label AS l RETURN l", Rule::yield_item, 0,
                 "procedure_result_field variable"},
        NodeCase{"CALL db.labels() YIELD label RETURN label", Rule::yield_item, 0, "variable"},
        NodeCase{"CALL db.p(1, 2) YIELD a", Rule::in_query_call, 0,
                 "explicit_procedure_invocation yield_items"},
        NodeCase{"CALL db.p(1, 2) YIELD a", Rule::explicit_procedure_invocation, 0,
                 "procedure_name expression expression"},
        NodeCase{"CALL { MATCH (n) RETURN n } RETURN 1", Rule::reading_clause, 0, "call_subquery"},
        NodeCase{"CALL { MATCH (n) RETURN n } RETURN 1", Rule::call_subquery, 0, "regular_query"},
        NodeCase{"RETURN *", Rule::return_items, 0, ""},
        NodeCase{"MATCH (n) RETURN n ORDER BY n.x DESC SKIP 1 LIMIT 2", Rule::return_body, 0,
                 "return_items order_clause skip_clause limit_clause"},
        NodeCase{"MATCH (n) WITH n ORDER BY n.x LIMIT 1 WHERE n.x > 1 RETURN n", Rule::with_clause,
                 0, "return_body where_clause"},
        NodeCase{"MERGE (n:A) ON CREATE SET n.x = 1 ON MATCH SET n.y = 2", Rule::merge_clause, 0,
                 "pattern_part on_match_or_create on_match_or_create"},
        NodeCase{"MATCH (n) SET n:Person:Admin", Rule::set_item, 0, "variable node_labels"},
        NodeCase{"MATCH (n) SET n:Person:Admin", Rule::node_labels, 0, "label_name label_name"},
        NodeCase{"MATCH (n) SET n :Person", Rule::set_item, 0, "variable node_labels"},
        NodeCase{"MATCH (n) SET n += {a: 1}", Rule::set_item, 0, "variable expression"},
        NodeCase{"MATCH (n) SET n = {a: 1}", Rule::set_item, 0, "variable expression"},
        NodeCase{"MATCH (n) SET n.a.b = 1", Rule::set_item, 0, "property_expression expression"},
        NodeCase{"MATCH (n) SET n.a.b = 1", Rule::property_expression, 0,
                 "variable property_lookup property_lookup"},
        NodeCase{"MATCH (n) REMOVE n:Person, n.age", Rule::remove_item, 0, "variable node_labels"},
        NodeCase{"MATCH (n) REMOVE n:Person, n.age", Rule::remove_item, 1, "property_expression"},
        NodeCase{"FOREACH (x IN [1, 2] | CREATE (:N {v: x}) SET x.a = 1)", Rule::foreach_clause, 0,
                 "variable expression updating_clause updating_clause"},
        NodeCase{"MATCH (n) DELETE n, m", Rule::delete_clause, 0, "expression expression"},
        NodeCase{"RETURN count(n)", Rule::function_invocation, 0, "function_name expression"},
        NodeCase{"RETURN count(*)", Rule::atom, 0, "count_star"},
        NodeCase{"RETURN COUNT ( * )", Rule::atom, 0, "count_star"},
        NodeCase{"RETURN count(DISTINCT)", Rule::function_invocation, 0, "function_name"},
        NodeCase{"RETURN count( /* c */ distinct n)", Rule::function_invocation, 0,
                 "function_name expression"},
        NodeCase{"RETURN f()", Rule::function_invocation, 0, "function_name"},
        NodeCase{"RETURN f(1, 2, 3)", Rule::function_invocation, 0,
                 "function_name expression expression expression"},
        NodeCase{"MATCH (n) WHERE EXISTS { (n)-[:KNOWS]->(m) } RETURN n", Rule::exists_subquery, 0,
                 "pattern"},
        NodeCase{"MATCH (n) RETURN COUNT { MATCH (n)-->(m) RETURN m } AS c", Rule::count_subquery,
                 0, "regular_query"},
        NodeCase{"MATCH (n) RETURN COLLECT { MATCH (n)-->(m) RETURN m.name UNION MATCH "
                 "(n)<--(m) RETURN m.name } AS names",
                 Rule::regular_query, 1, "single_query union_clause"},
        NodeCase{"RETURN exists(n.name)", Rule::atom, 0, "function_invocation"},
        NodeCase{"RETURN collect(x)", Rule::atom, 0, "function_invocation"},
        NodeCase{"RETURN Exists { (n) }", Rule::atom, 0, "exists_subquery"},
        NodeCase{"RETURN collect", Rule::atom, 0, "variable"},
        NodeCase{"MATCH (a)-->(b) RETURN a", Rule::relationship_pattern, 0, "right_arrow"},
        NodeCase{"MATCH (a)<--(b) RETURN a", Rule::relationship_pattern, 0, "left_arrow"},
        NodeCase{"MATCH (a)--(b) RETURN a", Rule::relationship_pattern, 0, ""},
        NodeCase{"MATCH (a)<-->(b) RETURN a", Rule::relationship_pattern, 0,
                 "left_arrow right_arrow"},
        NodeCase{"MATCH (a)-- >(b) RETURN a", Rule::relationship_pattern, 0, "right_arrow"},
        NodeCase{"MATCH (a)< -[r]- >(b)", Rule::relationship_pattern, 0,
                 "left_arrow variable right_arrow"},
        NodeCase{"MATCH (a)-[r:T|:U*1..3 {w: 1}]->(b) RETURN r", Rule::relationship_pattern, 0,
                 "variable rel_types range_literal properties right_arrow"},
        NodeCase{"MATCH (a)-[r:T|:U*1..3 {w: 1}]->(b) RETURN r", Rule::rel_types, 0,
                 "rel_type_name rel_type_name"},
        NodeCase{"MATCH (a)-[r:T|:U*1..3 {w: 1}]->(b) RETURN r", Rule::range_literal, 0,
                 "integer_literal integer_literal"},
        NodeCase{"MATCH (a)-[: A | : B]->(b)", Rule::rel_types, 0, "rel_type_name rel_type_name"},
        NodeCase{"MATCH (a)-[*]->(b) RETURN a", Rule::range_literal, 0, ""},
        NodeCase{"MATCH (a)-[*2]->(b) RETURN a", Rule::range_literal, 0, "integer_literal"},
        NodeCase{"MATCH (a)-[* 2 .. 5]->(b) RETURN a", Rule::range_literal, 0,
                 "integer_literal integer_literal"},
        NodeCase{"MATCH (a)-[]-(b) RETURN a", Rule::relationship_pattern, 0, ""},
        NodeCase{"MATCH (n:A:B {name: 'x'}) RETURN n", Rule::node_pattern, 0,
                 "variable node_labels properties"},
        NodeCase{"MATCH (n:A:B {name: 'x'}) RETURN n", Rule::properties, 0, "map_literal"},
        NodeCase{"MATCH (n $p) RETURN n", Rule::properties, 0, "parameter"},
        NodeCase{"MATCH () RETURN 1", Rule::node_pattern, 0, ""},
        NodeCase{"MATCH (:A) RETURN 1", Rule::node_pattern, 0, "node_labels"},
        NodeCase{"MATCH p = (a)-->(b), (c) RETURN p", Rule::pattern, 0,
                 "pattern_part pattern_part"},
        NodeCase{"MATCH p = (a)-->(b), (c) RETURN p", Rule::pattern_part, 0,
                 "variable pattern_element"},
        NodeCase{"MATCH p=(a) RETURN p", Rule::pattern_part, 0, "variable pattern_element"},
        NodeCase{"MATCH p = shortestPath((a)-[*]-(b)) RETURN p", Rule::pattern_element, 0,
                 "shortest_path_call"},
        NodeCase{"MATCH p = shortestPath((a)) RETURN p", Rule::shortest_path_call, 0,
                 "node_pattern"},
        NodeCase{"MATCH (a)-->(b)-->(c) RETURN a", Rule::pattern_element, 0,
                 "node_pattern relationship_pattern node_pattern relationship_pattern "
                 "node_pattern"},
        NodeCase{"RETURN 1 + 2 * 3 % 4 ^ 2", Rule::add_sub_expr, 0, "mul_div_expr mul_div_expr"},
        NodeCase{"RETURN 1 + 2 * 3 % 4 ^ 2", Rule::mul_div_expr, 1, "mod_expr mod_expr"},
        NodeCase{"RETURN 1 + 2 * 3 % 4 ^ 2", Rule::mod_expr, 2, "power_expr power_expr"},
        NodeCase{"RETURN a OR b XOR c AND d", Rule::or_expr, 0, "xor_expr or_kw xor_expr"},
        NodeCase{"RETURN a OR b XOR c AND d", Rule::xor_expr, 1, "and_expr xor_kw and_expr"},
        NodeCase{"RETURN a OR b XOR c AND d", Rule::and_expr, 2, "not_expr and_kw not_expr"},
        NodeCase{"RETURN NOT NOT true", Rule::not_expr, 0, "not_kw not_kw comparison_expr"},
        NodeCase{"RETURN NOT(x)", Rule::atom, 0, "parenthesized_expr"},
        NodeCase{"RETURN a < b <= c", Rule::comparison_expr, 0,
                 "add_sub_expr comparison_op add_sub_expr comparison_op add_sub_expr"},
        NodeCase{"RETURN -n.x", Rule::unary_expr, 0, "postfix_expr"},
        NodeCase{"RETURN -n.x", Rule::postfix_expr, 0, "atom postfix_op"},
        NodeCase{"RETURN a + b IS NULL", Rule::postfix_expr, 1, "atom postfix_op"},
        NodeCase{"RETURN a + b IS NULL", Rule::postfix_op, 0, "null_check_op"},
        NodeCase{"RETURN x[1 .. 3]", Rule::list_slice_op, 0, "expression expression"},
        NodeCase{"RETURN x[..3]", Rule::list_slice_op, 0, "expression"},
        NodeCase{"RETURN x[1 ..]", Rule::list_slice_op, 0, "expression"},
        NodeCase{"RETURN x[..]", Rule::list_slice_op, 0, ""},
        NodeCase{"RETURN x[a..b]", Rule::list_slice_op, 0, "expression expression"},
        NodeCase{"RETURN x[0]", Rule::postfix_op, 0, "subscript_op"},
        NodeCase{"RETURN [x IN range(1, 3)]", Rule::atom, 0, "literal"},
        NodeCase{"RETURN [x IN range(1, 3)]", Rule::list_literal, 0, "expression"},
        NodeCase{"RETURN [x IN range(1, 3) | x * 2]", Rule::list_comprehension, 0,
                 "filter_expression expression"},
        NodeCase{"RETURN [x IN range(1, 3) WHERE x > 1]", Rule::list_comprehension, 0,
                 "filter_expression"},
        NodeCase{"RETURN [x IN range(1, 3) WHERE x > 1]", Rule::filter_expression, 0,
                 "id_in_coll expression"},
        NodeCase{"RETURN [x INlist | x]", Rule::id_in_coll, 0, "variable expression"},
        NodeCase{"RETURN [(a)-->(b) | b.name]", Rule::pattern_comprehension, 0,
                 "pattern_element expression"},
        NodeCase{"RETURN [(a)-->(b) WHERE b.x > 1 | b.name]", Rule::pattern_comprehension, 0,
                 "pattern_element expression expression"},
        NodeCase{"RETURN [(a)]", Rule::atom, 0, "literal"},
        NodeCase{"RETURN any(x IN l WHERE x > 0)", Rule::atom, 0, "quantifier_expression"},
        NodeCase{"RETURN ANY(x IN l)", Rule::quantifier_expression, 0, "filter_expression"},
        NodeCase{"RETURN any(x)", Rule::atom, 0, "function_invocation"},
        NodeCase{"RETURN reduce(s = 0, x IN [1, 2, 3] | s + x)", Rule::reduce_expression, 0,
                 "variable expression variable expression expression"},
        NodeCase{"RETURN reduce ( s = 0 , x IN l | s + x )", Rule::atom, 0, "reduce_expression"},
        NodeCase{"RETURN reduce(x)", Rule::atom, 0, "function_invocation"},
        NodeCase{"RETURN CASE n.x WHEN 1 THEN 'a' ELSE 'b' END", Rule::case_expression, 0,
                 "expression expression expression expression"},
        NodeCase{"RETURN CASE WHEN n.x > 1 THEN 'a' ELSE 'b' END", Rule::case_expression, 0,
                 "expression expression expression"},
        NodeCase{"RETURN CASE x WHEN (1) THEN 2 END", Rule::case_expression, 0,
                 "expression expression expression"},
        NodeCase{"RETURN shortestPath((a)-->(b))", Rule::atom, 0, "shortest_path_call"},
        NodeCase{"RETURN a.b(1)", Rule::atom, 0, "function_invocation"},
        NodeCase{"RETURN n.name", Rule::postfix_expr, 0, "atom postfix_op"},
        NodeCase{"RETURN [1, 2][0]", Rule::postfix_expr, 0, "atom postfix_op"},
        NodeCase{"RETURN {a: 1}.a", Rule::postfix_expr, 0, "atom postfix_op"},
        NodeCase{"RETURN $p.x", Rule::postfix_expr, 0, "atom postfix_op"},
        NodeCase{"RETURN {a: 1, `b c`: 2}", Rule::map_literal, 0,
                 "property_key_value_pair property_key_value_pair"},
        NodeCase{"RETURN {a: 1}", Rule::property_key_value_pair, 0, "property_key_name expression"},
        NodeCase{"RETURN []", Rule::list_literal, 0, ""},
        NodeCase{"RETURN {}", Rule::map_literal, 0, ""},
        NodeCase{"RETURN [x IN xs]", Rule::atom, 0, "literal"},
        NodeCase{"RETURN 1.", Rule::literal, 0, "float_literal"},
        NodeCase{"RETURN 'x'", Rule::literal, 0, "string_literal"},
        NodeCase{"RETURN null", Rule::literal, 0, "null_literal"},
        NodeCase{"RETURN nullable", Rule::atom, 0, "variable"},
        NodeCase{"RETURN true_value", Rule::atom, 0, "variable"},
        NodeCase{"RETURN NOTx", Rule::atom, 0, "variable"},
        NodeCase{"RETURN $match", Rule::atom, 0, "parameter"},
        NodeCase{"RETURN x ASC", Rule::return_item, 0, "expression variable"},
        NodeCase{"UNWIND xs ASy", Rule::unwind_clause, 0, "expression variable"},
        NodeCase{"OPTIONALMATCH (n)", Rule::reading_clause, 0, "match_clause"},
        NodeCase{"MATCH (n) DETACHDELETE n", Rule::updating_clause, 0, "delete_clause"},
        NodeCase{"MATCH (n) RETURN n ORDERBY n", Rule::return_body, 0,
                 "return_items order_clause"}),
    testing_support::ByContent());

// Flattens the tree to the rule of every node in storage order and drops spans and text. Two
// parses of texts with the same shape then compare equal even when their bytes differ.
std::vector<Rule> rule_sequence(const ParseTree& tree) {
    std::vector<Rule> out;
    for (const ParseNode& n : tree.nodes()) out.push_back(n.rule);
    return out;
}

// Other benchmarks parse this set; every query of it must be valid text.
TEST(ParseTree, TypicalBenchmarkQueriesParse) {
    // Each query must parse as Rule::cypher. Each must also be between 50 and 300 bytes long, so a
    // query added outside that size range fails here.
    for (const std::string& q : bench::kTypicalQueries) {
        EXPECT_TRUE(std::holds_alternative<ParseTree>(parse_cypher(Rule::cypher, q))) << q;
        EXPECT_GE(q.size(), 50u);
        EXPECT_LE(q.size(), 300u);
    }
}

// Rule sequences are compared rather than printed trees because the printed node texts would
// differ in letter case even when the shapes are the same. Each pair differs only in keyword case
// and has the same length.
TEST(ParseTree, KeywordCaseDoesNotChangeTheTree) {
    EXPECT_EQ(rule_sequence(parse_ok("match (n) return n")),
              rule_sequence(parse_ok("MATCH (n) RETURN n")));
    EXPECT_EQ(rule_sequence(parse_ok("Match (n) wHeRe n.x = 1 Return n")),
              rule_sequence(parse_ok("MATCH (n) WHERE n.x = 1 RETURN n")));
}

// Each line gives a rule, its half-open byte span and its text, indented two spaces per depth.
// Worked numbers: two leading blanks put statement at 2, and "RETURN " is 7 bytes, so the body
// starts at 9. "1 " ends at 11, which leaves the ";" at 11 inside cypher [0,12) only. EOI is an
// empty span at the end. atom stops at 10 while postfix_expr takes the blank up to 11.
TEST(ParseTree, WholeTreeWithSpans) {
    EXPECT_EQ(print_tree(parse_ok("  RETURN 1 ;")),
              "cypher [0,12) \"  RETURN 1 ;\"\n"
              "  statement [2,11) \"RETURN 1 \"\n"
              "    regular_query [2,11) \"RETURN 1 \"\n"
              "      single_query [2,11) \"RETURN 1 \"\n"
              "        single_part_query [2,11) \"RETURN 1 \"\n"
              "          return_clause [2,11) \"RETURN 1 \"\n"
              "            return_body [9,11) \"1 \"\n"
              "              return_items [9,11) \"1 \"\n"
              "                return_item [9,11) \"1 \"\n"
              "                  expression [9,11) \"1 \"\n"
              "                    or_expr [9,11) \"1 \"\n"
              "                      xor_expr [9,11) \"1 \"\n"
              "                        and_expr [9,11) \"1 \"\n"
              "                          not_expr [9,11) \"1 \"\n"
              "                            comparison_expr [9,11) \"1 \"\n"
              "                              add_sub_expr [9,11) \"1 \"\n"
              "                                mul_div_expr [9,11) \"1 \"\n"
              "                                  mod_expr [9,11) \"1 \"\n"
              "                                    power_expr [9,11) \"1 \"\n"
              "                                      unary_expr [9,11) \"1 \"\n"
              "                                        postfix_expr [9,11) \"1 \"\n"
              "                                          atom [9,10) \"1\"\n"
              "                                            literal [9,10) \"1\"\n"
              "                                              integer_literal [9,10) \"1\"\n"
              "  EOI [12,12) \"\"\n");
}

// parse_ok also takes a start rule, and then the root is a node of that rule. As shown, the input
// need not be consumed to its end: variable reads "abc" and leaves " def".
TEST(ParseTree, OtherStartRulesYieldTheirOwnRoot) {
    const ParseTree tree = parse_ok("abc def", Rule::variable);
    ASSERT_GT(tree.size(), 0u);
    // subtree_end(0) equals size() only when node 0's subtree spans every stored node, so nothing
    // lies after the root.
    ASSERT_EQ(tree.subtree_end(0), tree.size());  // one root
    EXPECT_EQ(tree.rule(0), Rule::variable);
    EXPECT_EQ(tree.node_text(0), "abc");

    const ParseTree expr = parse_ok("1 + x AND y", Rule::expression);
    ASSERT_GT(expr.size(), 0u);
    EXPECT_EQ(expr.rule(0), Rule::expression);
    EXPECT_EQ(expr.node_text(0), "1 + x AND y");

    // Matching WHITESPACE as the start rule succeeds yet stores no node at all, which is why
    // whitespace never appears among the children in the cases above.
    EXPECT_EQ(parse_ok(" ", Rule::WHITESPACE).size(), 0u);
    const ParseTree keyword = parse_ok("match", Rule::keyword);
    ASSERT_GT(keyword.size(), 0u);
    EXPECT_EQ(keyword.node_text(0), "match");
}

// Children never overlap, lie inside the parent and follow in source order.
TEST(ParseTree, ChildrenNestInsideTheirParents) {
    // The queries mix variable-length relationships, a CALL subquery holding UNION, list and
    // pattern comprehensions and CASE, so nesting is checked across many rule kinds in one tree.
    const char* queries[] = {
        "MATCH (a:A)-[r:T*1..2]->(b) WHERE a.x IN [1, 2] RETURN a, count(*) AS c ORDER BY c",
        "CALL { MATCH (n) RETURN n UNION RETURN 1 AS n } WITH n UNWIND [n] AS m RETURN m",
        "RETURN [x IN [1, 2] WHERE x > 1 | x], [(a)-->(b) | b], CASE WHEN 1 THEN 2 END",
    };
    for (const char* q : queries) {
        const ParseTree tree = parse_ok(q);
        // Every node is visited as a parent. syntax::children yields its direct children in the
        // order the tree stores them.
        for (ParseTree::Index i = 0; i < tree.size(); ++i) {
            // at starts at the parent's start and moves to each child's end. A child starting
            // before at would either overlap its previous sibling, come before it in the source,
            // or begin before the parent. The last child must also end by the parent's end.
            std::uint32_t at = tree.start(i);
            for (ParseTree::Index c : syntax::children(tree, i)) {
                EXPECT_GE(tree.start(c), at) << q;
                EXPECT_LE(tree.end(c), tree.end(i)) << q;
                at = tree.end(c);
            }
        }
    }
}

}  // namespace
}  // namespace tarnwick
