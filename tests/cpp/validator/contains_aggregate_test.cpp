// Which expressions count as using an aggregate, over every variant: for the test of where
// aggregates may stand (the nodes it looks inside and those that are false whatever they hold),
// and for whether a WITH item groups (an aggregate anywhere but inside a subquery).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

#include "support/case_names.h"
#include "support/syntax_support.h"
#include "validator/expression_checks.h"

namespace tarnwick::testing {
namespace {

// One row drives both suites below. The two flags differ only where aggregates_anywhere looks
// inside a node that contains_aggregate treats as false whatever it holds. Slices, comprehensions,
// quantifiers, reduce, shortestPath and pattern comprehensions are such nodes, e.g. "xs[count(n)
// ..]" is false, true. The three subquery kinds stay false for both flags.
struct AggregateCase {
    // Expression source that the returned helper parses; its kind must match the kind field.
    const char* text;  // after RETURN
    // Top-level variant the text must parse to; several rows may share a kind.
    Expression::Kind kind;
    // Expected contains_aggregate result for the whole expression.
    bool aggregate;  // contains_aggregate
    // Expected aggregates_anywhere result, i.e. whether a WITH holding the expression as an item
    // groups its rows.
    bool groups;     // aggregates_anywhere
};

// gtest finds this overload by argument lookup and uses it to print a failing parameter, so a
// failure shows the query text instead of the struct's raw bytes.
void PrintTo(const AggregateCase& c, std::ostream* os) { *os << c.text; }

using K = Expression::Kind;

// Where a node can hold an aggregate, one does, so that looking inside shows; where the two
// searches differ, a row for each place inside the node that only one of them looks at.
const AggregateCase kCases[] = {
    {"1", K::IntegerLiteral, false, false},
    {"1.5", K::FloatLiteral, false, false},
    {"'count(n)'", K::StringLiteral, false, false},
    {"true", K::BooleanLiteral, false, false},
    {"null", K::NullLiteral, false, false},
    {"[1, count(n)]", K::ListLiteral, true, true},
    {"[1, 2]", K::ListLiteral, false, false},
    {"{a: 1, b: sum(n)}", K::MapLiteral, true, true},
    {"n", K::Variable, false, false},
    {"collect(n).x", K::PropertyLookup, true, true},
    {"collect(n)[0]", K::Subscript, true, true},
    {"xs[count(n)]", K::Subscript, true, true},
    {"collect(n)[0 .. count(n)]", K::ListSlice, false, true},
    {"collect(n)[0 .. 1]", K::ListSlice, false, true},
    {"xs[count(n) ..]", K::ListSlice, false, true},
    {"$p", K::Parameter, false, false},
    {"x OR count(n) > 0", K::Or, true, true},
    {"x XOR count(n) > 0", K::Xor, true, true},
    {"x AND count(n) > 0", K::And, true, true},
    {"NOT count(n) > 0", K::Not, true, true},
    {"count(n) = 1", K::Equal, true, true},
    {"x <> count(n)", K::NotEqual, true, true},
    {"x < count(n)", K::LessThan, true, true},
    {"x <= count(n)", K::LessOrEqual, true, true},
    {"x > count(n)", K::GreaterThan, true, true},
    {"x >= count(n)", K::GreaterOrEqual, true, true},
    {"x =~ max(n)", K::RegexMatch, true, true},
    {"count(n) IS NULL", K::IsNull, true, true},
    {"count(n) IS NOT NULL", K::IsNotNull, true, true},
    {"x IN collect(n)", K::In, true, true},
    {"x STARTS WITH min(n)", K::StartsWith, true, true},
    {"x ENDS WITH min(n)", K::EndsWith, true, true},
    {"x CONTAINS min(n)", K::Contains, true, true},
    {"count(n) + 1", K::Add, true, true},
    {"1 + 2", K::Add, false, false},
    {"x - avg(n)", K::Subtract, true, true},
    {"x * avg(n)", K::Multiply, true, true},
    {"x / avg(n)", K::Divide, true, true},
    {"x % avg(n)", K::Modulo, true, true},
    {"x ^ avg(n)", K::Power, true, true},
    {"-count(n)", K::Negate, true, true},
    {"count(n)", K::FunctionInvocation, true, true},
    {"COUNT(DISTINCT n)", K::FunctionInvocation, true, true},
    {"percentileCont(n, 0.5)", K::FunctionInvocation, true, true},
    {"size(collect(n))", K::FunctionInvocation, true, true},
    {"size(n)", K::FunctionInvocation, false, false},
    {"my.count(n)", K::FunctionInvocation, false, false},
    {"count(*)", K::CountStar, true, true},
    {"CASE WHEN count(n) > 1 THEN 1 END", K::CaseExpression, true, true},
    {"CASE count(n) WHEN 1 THEN 2 END", K::CaseExpression, true, true},
    {"CASE WHEN x THEN 1 ELSE sum(n) END", K::CaseExpression, true, true},
    {"CASE WHEN x THEN 1 ELSE 2 END", K::CaseExpression, false, false},
    {"[x IN collect(n) | x]", K::ListComprehension, false, true},
    {"[x IN xs WHERE x > count(n)]", K::ListComprehension, false, true},
    {"[x IN xs | x + count(n)]", K::ListComprehension, false, true},
    {"[x IN xs WHERE x > 1 | COUNT { MATCH (a) RETURN count(a) }]", K::ListComprehension, false,
     false},
    {"all(x IN collect(n) WHERE x > count(n))", K::QuantifierAll, false, true},
    {"any(x IN collect(n) WHERE x > count(n))", K::QuantifierAny, false, true},
    {"any(x IN xs WHERE x > count(n))", K::QuantifierAny, false, true},
    {"any(x IN xs WHERE x > 1)", K::QuantifierAny, false, false},
    {"none(x IN collect(n) WHERE x > count(n))", K::QuantifierNone, false, true},
    {"single(x IN collect(n) WHERE x > count(n))", K::QuantifierSingle, false, true},
    {"reduce(s = 0, x IN collect(n) | s + x)", K::Reduce, false, true},
    {"reduce(s = count(n), x IN xs | s + x)", K::Reduce, false, true},
    {"reduce(s = 0, x IN xs | s + count(n))", K::Reduce, false, true},
    {"reduce(s = 0, x IN xs | s + x)", K::Reduce, false, false},
    {"shortestPath((a)-[*]-(b {p: count(n)}))", K::ShortestPath, false, true},
    {"shortestPath((a {p: count(n)})-[*]-(b))", K::ShortestPath, false, true},
    {"shortestPath((a)-[* {p: count(n)}]-(b))", K::ShortestPath, false, true},
    {"shortestPath((a)-[*]-(b {p: 1}))", K::ShortestPath, false, false},
    {"[(a)-->(b {p: count(n)}) WHERE count(b) > 0 | count(b)]", K::PatternComprehension, false,
     true},
    {"[(a)-->(b {p: count(n)}) | b]", K::PatternComprehension, false, true},
    {"[(a)-[{p: count(n)}]->(b) | b]", K::PatternComprehension, false, true},
    {"[(a)-->(b) WHERE count(b) > 0 | b]", K::PatternComprehension, false, true},
    {"[(a)-->(b) | count(b)]", K::PatternComprehension, false, true},
    {"[(a)-->(b {p: 1}) | b]", K::PatternComprehension, false, false},
    {"EXISTS { (a)-->(b {p: count(n)}) }", K::ExistsSubquery, false, false},
    {"COUNT { MATCH (a) RETURN count(a) }", K::CountSubquery, false, false},
    {"COLLECT { MATCH (a) RETURN count(a) AS c }", K::CollectSubquery, false, false},
};

// The fixture is empty; each test reads its row through GetParam.
class ContainsAggregate : public ::testing::TestWithParam<AggregateCase> {};

TEST_P(ContainsAggregate, ByVariant) {
    const AggregateCase& c = GetParam();
    const Expression e = returned(c.text);
    // ASSERT stops the test on a mismatch, so an aggregate result is never checked against a row
    // whose text parsed to a different variant. Comparing kind names rather than Kind values makes
    // the failure message show names.
    ASSERT_EQ(expression_kind_name(e.kind()), expression_kind_name(c.kind));
    // Only the root expression is passed; any search of children is up to contains_aggregate.
    EXPECT_EQ(contains_aggregate(e), c.aggregate);
}

// ValuesIn makes one test per row of kCases, so both suites run on exactly the same expressions.
INSTANTIATE_TEST_SUITE_P(Cases, ContainsAggregate, ::testing::ValuesIn(kCases),
                         testing_support::ByContent());

// Whether a WITH holding the expression as an item groups its rows.
class AggregatesAnywhere : public ::testing::TestWithParam<AggregateCase> {};

TEST_P(AggregatesAnywhere, ByVariant) {
    // No kind assertion here, since ContainsAggregate already checks the kind for the same rows.
    EXPECT_EQ(aggregates_anywhere(returned(GetParam().text)), GetParam().groups);
}

INSTANTIATE_TEST_SUITE_P(Cases, AggregatesAnywhere, ::testing::ValuesIn(kCases),
                         testing_support::ByContent());

// Without this test, a new variant with no row would leave both searches unchecked for it while
// every existing row still passed.
TEST(ContainsAggregateTable, CoversEveryVariant) {
    std::set<K> kinds;
    // The set drops repeated kinds, e.g. the six FunctionInvocation rows count once.
    for (const AggregateCase& c : kCases) kinds.insert(c.kind);
    // The count of distinct kinds must equal the number of alternatives in Expression::Node. This
    // relies on each Kind matching one alternative, so a variant with no row, or with no Kind of
    // its own, makes the counts differ.
    EXPECT_EQ(kinds.size(), std::variant_size_v<Expression::Node>);
}

}  // namespace
}  // namespace tarnwick::testing
