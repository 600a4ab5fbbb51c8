// Failures: the syntax errors of both entries, and every builder message,
// reached through hand-made trees of shapes the grammar never produces.
#include <gtest/gtest.h>

#include "parser/grammar/parse.h"
#include "parser/syntax/builders.h"
#include "support/case_names.h"
#include "support/syntax_support.h"

namespace tarnwick::testing {
namespace {

using syntax::BuildFailure;

// The empty text fails the same way through both entries.
TEST(EntryFailure, EmptyTextOnBothEntries) {
    auto validation = parse_for_validation("");
    ASSERT_TRUE(std::holds_alternative<ParseFailure>(validation));
    const ParseFailure& failure = std::get<ParseFailure>(validation);
    const auto grammar = std::get<GrammarError>(parse_cypher(Rule::cypher, ""));
    // The validation entry's message is exactly the grammar's own error as syntax_error_text
    // renders it.
    EXPECT_EQ(failure.message, syntax_error_text(grammar));
    EXPECT_NE(failure.message.find("expected statement"), std::string::npos);
    ASSERT_TRUE(failure.position.has_value());
    EXPECT_EQ(failure.position->line, 1u);
    EXPECT_EQ(failure.position->column, 1u);

    // parse_statement reports the same failure as a CypherError of kind Parse.
    auto statement = parse_statement("");
    ASSERT_TRUE(std::holds_alternative<CypherError>(statement));
    const CypherError& error = std::get<CypherError>(statement);
    EXPECT_EQ(error.kind, CypherError::Kind::Parse);
    EXPECT_EQ(error.message, failure.message);
    // display puts "Parse error: " before the message.
    EXPECT_EQ(error.display(), "Parse error: " + failure.message);
}

TEST(EntryFailure, PositionOfASyntaxError) {
    auto result = parse_for_validation("MATCH (n)\n  RETURN");
    const ParseFailure& failure = std::get<ParseFailure>(result);
    ASSERT_TRUE(failure.position.has_value());
    EXPECT_EQ(failure.position->line, 2u);
    EXPECT_EQ(failure.position->column, 9u);
    // On one line, "MATCH (n) RETURN" is 16 characters long, so the same failure sits at column
    // 17.
    const auto one_line = std::get<ParseFailure>(parse_for_validation("MATCH (n) RETURN"));
    ASSERT_TRUE(one_line.position.has_value());
    EXPECT_EQ(one_line.position->column, 17u);
}

// The validation entry takes a statement without a semicolon, and parse_statement takes one with a
// trailing ";".
TEST(EntryFailure, SuccessOnBothEntries) {
    EXPECT_TRUE(std::holds_alternative<Statement>(parse_for_validation("MATCH (n) RETURN n")));
    EXPECT_TRUE(std::holds_alternative<Statement>(parse_statement("RETURN 1;")));
}

// ---- hand-made trees ----

struct N {
    Rule rule;
    // Children in order; flatten lays them out right after the node.
    std::vector<N> kids = {};
    // start and end are byte offsets into the tree's text. Left at 0 they give an empty span,
    // which is why x_expr's variable has an empty name.
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

// Lays the tree out in preorder, with each node's subtree_end one past the last index of its
// subtree. For a node with two leaf children, the node lands at 0 with subtree_end 3, and the
// leaves land at 1 and 2 with subtree_end 2 and 3.
void flatten(const N& n, std::vector<ParseNode>& out) {
    const std::size_t at = out.size();
    out.push_back({n.rule, n.start, n.end, 0});
    for (const N& kid : n.kids) flatten(kid, out);
    // Written through the index `at`, since pushing the children may reallocate `out`, and a
    // reference taken before the recursion would dangle.
    out[at].subtree_end = static_cast<std::uint32_t>(out.size());
}

// The root always lands at index 0, the node every test hands to its builder.
ParseTree make_tree(std::string_view text, const N& root) {
    std::vector<ParseNode> nodes;
    flatten(root, nodes);
    return ParseTree(text, std::move(nodes));
}

// A well-formed expression: the variable with the empty name.
N x_expr() {
    // Starts from the variable inside an atom, then wraps it from postfix_expr out to expression,
    // so a builder that descends the precedence chain reaches the variable through every level.
    N n{Rule::atom, {N{Rule::variable}}};
    for (Rule r : {Rule::postfix_expr, Rule::unary_expr, Rule::power_expr, Rule::mod_expr,
                   Rule::mul_div_expr, Rule::add_sub_expr, Rule::comparison_expr, Rule::not_expr,
                   Rule::and_expr, Rule::xor_expr, Rule::or_expr, Rule::expression})
        n = N{r, {n}};
    // The top node is rule expression, with twelve wrappers above the atom.
    return n;
}

using Builder = void (*)(const ParseTree&, ParseTree::Index);

// One failure row: the exact message expected, the builder called on node 0, the hand-made tree,
// and the text its spans point into.
struct Malformed {
    const char* message;
    Builder builder;
    N root;
    // Empty unless a row's builder quotes the source, as the comparison-operator rows do.
    const char* text = "";
};

// ByContent names each row by this output, so the case name is the cleaned message. Rows of one
// instantiation that share a message, such as the two "Empty paren expr" rows, become
// Empty_paren_expr and Empty_paren_expr_2.
void PrintTo(const Malformed& m, std::ostream* os) { *os << m.message; }

// Adapts a builder of any return type to Builder by dropping its result; a failure leaves it only
// as a thrown BuildFailure.
template <auto F>
void run(const ParseTree& tree, ParseTree::Index node) {
    (void)F(tree, node);
}

// build_statement returns its failure as a value. Throwing it again as BuildFailure lets statement
// rows use the same catch as every other row.
void statement(const ParseTree& tree, ParseTree::Index node) {
    auto result = build_statement(tree, node);
    if (auto* error = std::get_if<CypherError>(&result)) throw BuildFailure{*error};
}

class BuilderMessage : public ::testing::TestWithParam<Malformed> {};

TEST_P(BuilderMessage, FailsInExactWords) {
    const Malformed& m = GetParam();
    // The tree is built over the row's own text, so any spans the row sets read from it.
    const ParseTree tree = make_tree(m.text, m.root);
    try {
        // A normal return reaches the line below and fails the case.
        m.builder(tree, 0);
        ADD_FAILURE() << "built without failure";
    } catch (const BuildFailure& failure) {
        EXPECT_EQ(failure.error.kind, CypherError::Kind::Parse);
        // Compared as exact text, so any change of wording in a builder message must be made in
        // its row too.
        EXPECT_EQ(failure.error.message, m.message);
    }
}

using namespace syntax;
using R = Rule;

// Rows for the query and statement builders. The cypher rows grow one node at a time, so each
// message marks the next piece missing. "Unknown statement type: standalone_call" shows that a
// child rule the builder does not handle is quoted by name.
INSTANTIATE_TEST_SUITE_P(
    Queries, BuilderMessage,
    ::testing::Values(
        Malformed{"Empty query", statement, N{R::cypher}},
        Malformed{"Expected statement, got EOI", statement, N{R::cypher, {N{R::EOI}}}},
        Malformed{"Empty statement", statement, N{R::cypher, {N{R::statement}}}},
        Malformed{"Unknown statement type: standalone_call", statement,
                  N{R::cypher, {N{R::statement, {N{R::standalone_call}}}}}},
        Malformed{"Missing single_query", run<build_regular_query>, N{R::regular_query}},
        Malformed{"Missing union single_query", run<build_regular_query>,
                  N{R::regular_query,
                    {N{R::single_query, {N{R::single_part_query}}}, N{R::union_clause}}}},
        Malformed{"Empty single_query", run<build_single_query>, N{R::single_query}},
        Malformed{"Unknown single_query: return_clause", run<build_single_query>,
                  N{R::single_query, {N{R::return_clause}}}}),
    testing_support::ByContent());

// Clause rows. The FOREACH rows add the variable and then the list expression, so their three
// messages step through the clause's parts in order. x_expr stands wherever a well-formed
// expression must come before the missing part.
INSTANTIATE_TEST_SUITE_P(
    Clauses, BuilderMessage,
    ::testing::Values(
        Malformed{"WHERE missing expr", run<build_with_clause>,
                  N{R::with_clause, {N{R::where_clause}}}},
        Malformed{"Return item missing expr", run<build_projection_body>,
                  N{R::return_body, {N{R::return_items, {N{R::return_item}}}}}},
        Malformed{"Sort item missing expr", run<build_sort_item>, N{R::sort_item}},
        Malformed{"SKIP missing expr", run<build_projection_body>,
                  N{R::return_body, {N{R::skip_clause}}}},
        Malformed{"LIMIT missing expr", run<build_projection_body>,
                  N{R::return_body, {N{R::limit_clause}}}},
        Malformed{"Empty reading_clause", run<build_reading_clause>, N{R::reading_clause}},
        Malformed{"Unknown reading clause: with_clause", run<build_reading_clause>,
                  N{R::reading_clause, {N{R::with_clause}}}},
        Malformed{"Empty CALL subquery", run<build_reading_clause>,
                  N{R::reading_clause, {N{R::call_subquery}}}},
        Malformed{"MATCH missing pattern", run<build_reading_clause>,
                  N{R::reading_clause, {N{R::match_clause}}}},
        Malformed{"Empty WHERE", run<build_reading_clause>,
                  N{R::reading_clause, {N{R::match_clause, {N{R::pattern}, N{R::where_clause}}}}}},
        Malformed{"UNWIND missing expr", run<build_reading_clause>,
                  N{R::reading_clause, {N{R::unwind_clause}}}},
        Malformed{"UNWIND missing variable", run<build_reading_clause>,
                  N{R::reading_clause, {N{R::unwind_clause, {x_expr()}}}}},
        Malformed{"Empty updating_clause", run<build_updating_clause>, N{R::updating_clause}},
        Malformed{"Unknown updating clause: match_clause", run<build_updating_clause>,
                  N{R::updating_clause, {N{R::match_clause}}}},
        Malformed{"CREATE missing pattern", run<build_updating_clause>,
                  N{R::updating_clause, {N{R::create_clause}}}},
        Malformed{"MERGE missing pattern_part", run<build_updating_clause>,
                  N{R::updating_clause, {N{R::merge_clause}}}},
        Malformed{"FOREACH missing variable", run<build_updating_clause>,
                  N{R::updating_clause, {N{R::foreach_clause}}}},
        Malformed{"FOREACH missing list expression", run<build_updating_clause>,
                  N{R::updating_clause, {N{R::foreach_clause, {N{R::variable}}}}}},
        Malformed{"FOREACH body is empty", run<build_updating_clause>,
                  N{R::updating_clause, {N{R::foreach_clause, {N{R::variable}, x_expr()}}}}},
        Malformed{"Invalid SET item", run<build_set_item>, N{R::set_item, {N{R::variable}}}},
        Malformed{"Unknown SET item", run<build_set_item>, N{R::set_item, {x_expr(), x_expr()}}},
        Malformed{"Empty remove_item", run<build_remove_item>, N{R::remove_item}},
        Malformed{"Unknown REMOVE item", run<build_remove_item>, N{R::remove_item, {x_expr()}}},
        Malformed{"Property lookup missing key", run<build_remove_item>,
                  N{R::remove_item,
                    {N{R::property_expression, {N{R::variable}, N{R::property_lookup}}}}}}),
    testing_support::ByContent());

// Expression rows. The comparison_op node spans bytes 0..2 of "==" and 0..4 of "like", and the
// message quotes that span upper-cased, so "like" reads "LIKE". "Empty or_expr" holds only its
// keyword, which does not count as an operand. "Property lookup missing key" also appears among
// the clause rows, but each instantiation starts its names afresh at index 0, so neither row gets
// a suffix.
INSTANTIATE_TEST_SUITE_P(
    Expressions, BuilderMessage,
    ::testing::Values(
        Malformed{"Empty expression", run<build_expression>, N{R::expression}},
        Malformed{"Empty or_expr", run<build_expression>, N{R::or_expr, {N{R::or_kw}}}},
        Malformed{"Empty xor_expr", run<build_expression>, N{R::xor_expr}},
        Malformed{"Empty and_expr", run<build_expression>, N{R::and_expr}},
        Malformed{"NOT missing comparison_expr", run<build_expression>,
                  N{R::not_expr, {N{R::not_kw}}}},
        Malformed{"Empty comparison_expr", run<build_expression>, N{R::comparison_expr}},
        Malformed{"Unknown comparison op: ==", run<build_expression>,
                  N{R::comparison_expr, {x_expr(), N{R::comparison_op, {}, 0, 2}, x_expr()}}, "=="},
        Malformed{"Unknown comparison op: LIKE", run<build_expression>,
                  N{R::comparison_expr, {x_expr(), N{R::comparison_op, {}, 0, 4}, x_expr()}},
                  "like"},
        Malformed{"Empty add_sub_expr", run<build_expression>, N{R::add_sub_expr}},
        Malformed{"Empty mul_div_expr", run<build_expression>, N{R::mul_div_expr}},
        Malformed{"Empty mod_expr", run<build_expression>, N{R::mod_expr}},
        Malformed{"Empty power_expr", run<build_expression>, N{R::power_expr}},
        Malformed{"Unary missing postfix", run<build_expression>, N{R::unary_expr}},
        Malformed{"Postfix missing atom", run<build_expression>, N{R::postfix_expr}},
        Malformed{"Empty postfix_op", run<build_expression>,
                  N{R::postfix_expr, {N{R::atom, {N{R::variable}}}, N{R::postfix_op}}}},
        Malformed{"Property lookup missing key", run<build_expression>,
                  N{R::postfix_expr,
                    {N{R::atom, {N{R::variable}}}, N{R::postfix_op, {N{R::property_lookup}}}}}},
        Malformed{"Subscript missing index", run<build_expression>,
                  N{R::postfix_expr,
                    {N{R::atom, {N{R::variable}}}, N{R::postfix_op, {N{R::subscript_op}}}}}},
        Malformed{"Empty atom", run<build_expression>, N{R::atom}},
        Malformed{"Unexpected rule in expression: pattern", run<build_expression>, N{R::pattern}}),
    testing_support::ByContent());

// Atom rows. The paren row appears twice, through build_atom and through build_expression, so both
// entries must give the same message for the same tree. The REDUCE rows add accumulator, init
// expression, loop variable and source one at a time.
INSTANTIATE_TEST_SUITE_P(
    Atoms, BuilderMessage,
    ::testing::Values(
        Malformed{"Unknown atom: pattern", run<build_atom>, N{R::atom, {N{R::pattern}}}},
        Malformed{"Empty literal", run<build_atom>, N{R::atom, {N{R::literal}}}},
        Malformed{"Unknown literal: variable", run<build_atom>,
                  N{R::atom, {N{R::literal, {N{R::variable}}}}}},
        Malformed{"Empty paren expr", run<build_atom>, N{R::atom, {N{R::parenthesized_expr}}}},
        Malformed{"Empty paren expr", run<build_expression>,
                  N{R::atom, {N{R::parenthesized_expr}}}},
        Malformed{"Function missing name", run<build_atom>,
                  N{R::atom, {N{R::function_invocation}}}},
        Malformed{"Empty EXISTS", run<build_atom>, N{R::atom, {N{R::exists_subquery}}}},
        Malformed{"Unknown EXISTS subquery type", run<build_atom>,
                  N{R::atom, {N{R::exists_subquery, {N{R::variable}}}}}},
        Malformed{"Empty COUNT subquery", run<build_atom>, N{R::atom, {N{R::count_subquery}}}},
        Malformed{"Empty COLLECT subquery", run<build_atom>, N{R::atom, {N{R::collect_subquery}}}},
        Malformed{"REDUCE missing accumulator", run<build_atom>,
                  N{R::atom, {N{R::reduce_expression}}}},
        Malformed{"REDUCE missing init expression", run<build_atom>,
                  N{R::atom, {N{R::reduce_expression, {N{R::variable}}}}}},
        Malformed{"REDUCE missing loop variable", run<build_atom>,
                  N{R::atom, {N{R::reduce_expression, {N{R::variable}, x_expr()}}}}},
        Malformed{
            "REDUCE missing source expression", run<build_atom>,
            N{R::atom, {N{R::reduce_expression, {N{R::variable}, x_expr(), N{R::variable}}}}}},
        Malformed{
            "REDUCE missing projection expression", run<build_atom>,
            N{R::atom,
              {N{R::reduce_expression, {N{R::variable}, x_expr(), N{R::variable}, x_expr()}}}}},
        Malformed{"shortestPath missing start node", run<build_atom>,
                  N{R::atom, {N{R::shortest_path_call}}}},
        Malformed{"Pattern comprehension missing pattern", run<build_atom>,
                  N{R::atom, {N{R::pattern_comprehension}}}},
        Malformed{"Pattern comprehension missing projection", run<build_atom>,
                  N{R::atom,
                    {N{R::pattern_comprehension, {N{R::pattern_element, {N{R::node_pattern}}}}}}}}),
    testing_support::ByContent());

// Pattern and map rows; the two map rows add the key and then leave out the value.
INSTANTIATE_TEST_SUITE_P(
    Patterns, BuilderMessage,
    ::testing::Values(Malformed{"Pattern part missing element", run<build_pattern_part>,
                                N{R::pattern_part, {N{R::variable}}}},
                      Malformed{"Pattern element missing node", run<build_pattern_element>,
                                N{R::pattern_element}},
                      Malformed{"shortestPath missing node", run<build_pattern_element>,
                                N{R::pattern_element, {N{R::shortest_path_call}}}},
                      Malformed{"Empty properties", run<build_properties>, N{R::properties}},
                      Malformed{"Unknown properties type", run<build_properties>,
                                N{R::properties, {N{R::variable}}}},
                      Malformed{"Map missing key", run<build_map_literal>,
                                N{R::map_literal, {N{R::property_key_value_pair}}}},
                      Malformed{"Map missing value", run<build_map_literal>,
                                N{R::map_literal,
                                  {N{R::property_key_value_pair, {N{R::property_key_name}}}}}}),
    testing_support::ByContent());

// The return item without an expression comes before the SKIP clause without one. Getting the
// first one's message back shows the build stops at its first throw and reads no further.
TEST(BuilderFailure, FirstFailureEndsTheBuild) {
    // Two faulty items: only the first one's message comes back.
    const ParseTree tree = make_tree(
        "", N{R::return_body, {N{R::return_items, {N{R::return_item}}}, N{R::skip_clause}}});
    try {
        (void)build_projection_body(tree, 0);
        ADD_FAILURE() << "built without failure";
    } catch (const BuildFailure& failure) {
        EXPECT_EQ(failure.error.message, "Return item missing expr");
    }
}

// Unlike the other builders, build_statement hands the failure back as a CypherError value instead
// of throwing it.
TEST(BuilderFailure, StatementBuilderReturnsTheFailureAsAValue) {
    const ParseTree tree = make_tree("", N{R::cypher, {N{R::statement}}});
    auto result = build_statement(tree, 0);
    ASSERT_TRUE(std::holds_alternative<CypherError>(result));
    EXPECT_EQ(std::get<CypherError>(result).display(), "Parse error: Empty statement");
}

// A child whose rule its builder neither reads nor skips on purpose: the builder is out of step
// with the grammar. A checked build stops on it, naming both rules; a release build skips it.
struct UnknownChild {
    // The rule quoted in the expected message. It names the parent node whose builder meets the
    // stray, not the stray itself.
    const char* parent;
    Builder builder;
    // A tree holding a where_clause child in a place its parent's builder does not read.
    N root;
};

// Rows are named by parent. Repeats within one instantiation, such as the two set_item rows, get
// "_2".
void PrintTo(const UnknownChild& u, std::ostream* os) { *os << u.parent; }

class BuilderChild : public ::testing::TestWithParam<UnknownChild> {};

// In a build with NDEBUG the builder must pass over the stray and return without throwing;
// otherwise the process must die with a message naming the parent and where_clause.
TEST_P(BuilderChild, UnknownRuleStopsACheckedBuild) {
    const UnknownChild& u = GetParam();
    const ParseTree tree = make_tree("", u.root);
#ifdef NDEBUG
    EXPECT_NO_THROW(u.builder(tree, 0));
#else
    // The threadsafe style runs the death statement in a fresh run of the test binary instead of
    // only forking the current process. The flag is global, so it stays set for later death tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string said =
        std::string("the builder of ") + u.parent + " does not know its child rule where_clause";
    // EXPECT_DEATH matches `said` as a regular expression against what the dying process writes to
    // stderr.
    EXPECT_DEATH(u.builder(tree, 0), said);
#endif
}

// The stray is always a where_clause, to match the fixed rule name in the expected message.
N stray() { return N{R::where_clause}; }
// The smallest pattern_part that builds: one element with one empty node pattern.
N bare_part() { return N{R::pattern_part, {N{R::pattern_element, {N{R::node_pattern}}}}}; }
// The smallest regular_query that builds: one single-part query with no clauses.
N bare_query() { return N{R::regular_query, {N{R::single_query, {N{R::single_part_query}}}}}; }
// `n` with a stray child after its own.
N with_stray(N n) {
    // Appended after the children the builder reads, so the stray is the last child.
    n.kids.push_back(stray());
    return n;
}
// A stray child over what its place holds, so that a release build reads it as that.
N stray_over(N held) { return N{R::where_clause, {held}}; }
// A postfix expression on a variable with the one operator `op`.
N postfix(N op) {
    // The operator sits in a postfix_op after a variable atom, so a row reaches the operator's own
    // builder through build_expression.
    return N{R::postfix_expr, {N{R::atom, {N{R::variable}}}, N{R::postfix_op, {op}}}};
}

// One row for each way a builder walks its children, in the groups the comments inside the list
// mark: a switch over the children, a chain of rule tests, every child of one rule, and a child
// picked by its rule.
INSTANTIATE_TEST_SUITE_P(
    OnePerKindOfReading, BuilderChild,
    ::testing::Values(
        // a switch over the children
        UnknownChild{"node_pattern", run<build_node_pattern>,
                     N{R::node_pattern, {N{R::variable}, stray()}}},
        UnknownChild{"return_body", run<build_projection_body>,
                     N{R::return_body, {N{R::return_items}, stray()}}},
        UnknownChild{"merge_clause", run<build_merge_clause>,
                     N{R::merge_clause, {bare_part(), stray()}}},
        UnknownChild{
            "postfix_op", run<build_expression>,
            N{R::postfix_expr, {N{R::atom, {N{R::variable}}}, N{R::postfix_op, {stray()}}}}},
        UnknownChild{"list_comprehension", run<build_atom>,
                     N{R::atom,
                       {N{R::list_comprehension,
                          {N{R::filter_expression, {N{R::id_in_coll, {N{R::variable}, x_expr()}}}},
                           stray()}}}}},
        // a chain of rule tests
        UnknownChild{"regular_query", run<build_regular_query>,
                     N{R::regular_query, {N{R::single_query, {N{R::single_part_query}}}, stray()}}},
        UnknownChild{"pattern_element", run<build_pattern_element>,
                     N{R::pattern_element, {N{R::node_pattern}, stray()}}},
        // every child of one rule
        UnknownChild{"pattern", run<build_pattern>, N{R::pattern, {bare_part(), stray()}}},
        UnknownChild{"list_literal", run<build_atom>,
                     N{R::atom, {N{R::literal, {N{R::list_literal, {x_expr(), stray()}}}}}}},
        // the child picked by its rule
        UnknownChild{"return_clause", run<build_return_clause>,
                     N{R::return_clause, {N{R::return_body, {N{R::return_items}}}, stray()}}}),
    testing_support::ByContent());

// Builders that take their children by position, one row each: a stray child after the ones they
// read, or in the place of the one they take first.
INSTANTIATE_TEST_SUITE_P(
    OnePerPositionalReading, BuilderChild,
    ::testing::Values(
        UnknownChild{"cypher", statement,
                     N{R::cypher, {N{R::statement, {bare_query()}}, N{R::EOI}, stray()}}},
        UnknownChild{"statement", statement,
                     N{R::cypher, {with_stray(N{R::statement, {bare_query()}})}}},
        UnknownChild{"single_query", run<build_single_query>,
                     with_stray(N{R::single_query, {N{R::single_part_query}}})},
        UnknownChild{"reading_clause", run<build_reading_clause>,
                     with_stray(N{R::reading_clause, {N{R::call_subquery, {bare_query()}}}})},
        UnknownChild{"call_subquery", run<build_reading_clause>,
                     N{R::reading_clause, {with_stray(N{R::call_subquery, {bare_query()}})}}},
        UnknownChild{
            "unwind_clause", run<build_reading_clause>,
            N{R::reading_clause, {with_stray(N{R::unwind_clause, {x_expr(), N{R::variable}}})}}},
        UnknownChild{"skip_clause", run<build_projection_body>,
                     N{R::return_body, {with_stray(N{R::skip_clause, {x_expr()}})}}},
        UnknownChild{"sort_item", run<build_sort_item>, with_stray(N{R::sort_item, {x_expr()}})},
        UnknownChild{"updating_clause", run<build_updating_clause>,
                     with_stray(N{R::updating_clause, {N{R::create_clause, {N{R::pattern}}}}})},
        UnknownChild{"create_clause", run<build_updating_clause>,
                     N{R::updating_clause, {with_stray(N{R::create_clause, {N{R::pattern}}})}}},
        UnknownChild{
            "set_item", run<build_set_item>,
            with_stray(N{R::set_item,
                         {N{R::property_expression,
                            {N{R::variable}, N{R::property_lookup, {N{R::property_key_name}}}}},
                          x_expr()}})},
        UnknownChild{"set_item", run<build_set_item>,
                     with_stray(N{R::set_item, {N{R::variable}, x_expr()}})},
        UnknownChild{"remove_item", run<build_remove_item>,
                     with_stray(N{R::remove_item, {N{R::property_expression, {N{R::variable}}}}})},
        UnknownChild{"remove_item", run<build_remove_item>,
                     with_stray(N{R::remove_item, {N{R::variable}, N{R::node_labels}}})},
        UnknownChild{"expression", run<build_expression>, with_stray(x_expr())},
        UnknownChild{"atom", run<build_expression>,
                     with_stray(N{R::atom, {N{R::parenthesized_expr, {x_expr()}}}})},
        UnknownChild{"parenthesized_expr", run<build_expression>,
                     N{R::atom, {with_stray(N{R::parenthesized_expr, {x_expr()}})}}},
        UnknownChild{
            "postfix_op", run<build_expression>,
            N{R::postfix_expr,
              {N{R::atom, {N{R::variable}}}, with_stray(N{R::postfix_op, {N{R::null_check_op}}})}}},
        UnknownChild{"property_lookup", run<build_expression>,
                     postfix(with_stray(N{R::property_lookup, {N{R::property_key_name}}}))},
        UnknownChild{"subscript_op", run<build_expression>,
                     postfix(with_stray(N{R::subscript_op, {x_expr()}}))},
        UnknownChild{"list_slice_op", run<build_expression>,
                     postfix(with_stray(N{R::list_slice_op, {x_expr(), x_expr()}}))},
        UnknownChild{"atom", run<build_atom>, with_stray(N{R::atom, {N{R::count_star}}})},
        UnknownChild{"parenthesized_expr", run<build_atom>,
                     N{R::atom, {with_stray(N{R::parenthesized_expr, {x_expr()}})}}},
        UnknownChild{"literal", run<build_atom>,
                     N{R::atom, {with_stray(N{R::literal, {N{R::null_literal}}})}}},
        UnknownChild{
            "reduce_expression", run<build_atom>,
            N{R::atom,
              {with_stray(N{R::reduce_expression,
                            {N{R::variable}, x_expr(), N{R::variable}, x_expr(), x_expr()}})}}},
        UnknownChild{"exists_subquery", run<build_atom>,
                     N{R::atom, {with_stray(N{R::exists_subquery, {N{R::pattern}}})}}},
        UnknownChild{"count_subquery", run<build_atom>,
                     N{R::atom, {with_stray(N{R::count_subquery, {bare_query()}})}}},
        UnknownChild{"id_in_coll", run<build_atom>,
                     N{R::atom,
                       {N{R::quantifier_expression,
                          {N{R::filter_expression,
                             {with_stray(N{R::id_in_coll, {N{R::variable}, x_expr()}})}}}}}}},
        UnknownChild{
            "pattern_element", run<build_pattern_element>,
            with_stray(N{R::pattern_element, {N{R::shortest_path_call, {N{R::node_pattern}}}}})},
        UnknownChild{"properties", run<build_properties>,
                     with_stray(N{R::properties, {N{R::parameter}}})},
        UnknownChild{
            "property_key_value_pair", run<build_map_literal>,
            N{R::map_literal,
              {with_stray(N{R::property_key_value_pair, {N{R::property_key_name}, x_expr()}})}}},
        // in the place of the first
        UnknownChild{"regular_query", run<build_regular_query>,
                     N{R::regular_query, {stray_over(N{R::single_part_query})}}},
        UnknownChild{"foreach_clause", run<build_updating_clause>,
                     N{R::updating_clause,
                       {N{R::foreach_clause,
                          {stray(), x_expr(),
                           N{R::updating_clause, {N{R::create_clause, {N{R::pattern}}}}}}}}}},
        UnknownChild{"function_invocation", run<build_atom>,
                     N{R::atom, {N{R::function_invocation, {stray()}}}}},
        UnknownChild{"shortest_path_call", run<build_atom>,
                     N{R::atom, {N{R::shortest_path_call, {stray()}}}}},
        UnknownChild{
            "pattern_comprehension", run<build_atom>,
            N{R::atom, {N{R::pattern_comprehension, {stray_over(N{R::node_pattern}), x_expr()}}}}},
        UnknownChild{"pattern_element", run<build_pattern_element>,
                     N{R::pattern_element, {stray()}}},
        UnknownChild{"shortest_path_call", run<build_pattern_element>,
                     N{R::pattern_element, {N{R::shortest_path_call, {stray()}}}}}),
    testing_support::ByContent());

}  // namespace
}  // namespace tarnwick::testing
