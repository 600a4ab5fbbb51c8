// Which expressions count as using an aggregate, for the test of where aggregates may stand:
// the nodes it looks inside and those that are false whatever they hold, over every variant.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

#include "support/syntax_support.h"
#include "validator/expression_checks.h"

namespace tarnwick::testing {
namespace {

struct AggregateCase {
    const char* text;  // after RETURN
    Expression::Kind kind;
    bool aggregate;
};

void PrintTo(const AggregateCase& c, std::ostream* os) { *os << c.text; }

using K = Expression::Kind;

// Where a node can hold an aggregate, one does, so that looking inside shows.
const AggregateCase kCases[] = {
    {"1", K::IntegerLiteral, false},
    {"1.5", K::FloatLiteral, false},
    {"'count(n)'", K::StringLiteral, false},
    {"true", K::BooleanLiteral, false},
    {"null", K::NullLiteral, false},
    {"[1, count(n)]", K::ListLiteral, true},
    {"[1, 2]", K::ListLiteral, false},
    {"{a: 1, b: sum(n)}", K::MapLiteral, true},
    {"n", K::Variable, false},
    {"collect(n).x", K::PropertyLookup, true},
    {"collect(n)[0]", K::Subscript, true},
    {"xs[count(n)]", K::Subscript, true},
    {"collect(n)[0 .. count(n)]", K::ListSlice, false},
    {"$p", K::Parameter, false},
    {"x OR count(n) > 0", K::Or, true},
    {"x XOR count(n) > 0", K::Xor, true},
    {"x AND count(n) > 0", K::And, true},
    {"NOT count(n) > 0", K::Not, true},
    {"count(n) = 1", K::Equal, true},
    {"x <> count(n)", K::NotEqual, true},
    {"x < count(n)", K::LessThan, true},
    {"x <= count(n)", K::LessOrEqual, true},
    {"x > count(n)", K::GreaterThan, true},
    {"x >= count(n)", K::GreaterOrEqual, true},
    {"x =~ max(n)", K::RegexMatch, true},
    {"count(n) IS NULL", K::IsNull, true},
    {"count(n) IS NOT NULL", K::IsNotNull, true},
    {"x IN collect(n)", K::In, true},
    {"x STARTS WITH min(n)", K::StartsWith, true},
    {"x ENDS WITH min(n)", K::EndsWith, true},
    {"x CONTAINS min(n)", K::Contains, true},
    {"count(n) + 1", K::Add, true},
    {"1 + 2", K::Add, false},
    {"x - avg(n)", K::Subtract, true},
    {"x * avg(n)", K::Multiply, true},
    {"x / avg(n)", K::Divide, true},
    {"x % avg(n)", K::Modulo, true},
    {"x ^ avg(n)", K::Power, true},
    {"-count(n)", K::Negate, true},
    {"count(n)", K::FunctionInvocation, true},
    {"COUNT(DISTINCT n)", K::FunctionInvocation, true},
    {"percentileCont(n, 0.5)", K::FunctionInvocation, true},
    {"size(collect(n))", K::FunctionInvocation, true},
    {"size(n)", K::FunctionInvocation, false},
    {"my.count(n)", K::FunctionInvocation, false},
    {"count(*)", K::CountStar, true},
    {"CASE WHEN count(n) > 1 THEN 1 END", K::CaseExpression, true},
    {"CASE count(n) WHEN 1 THEN 2 END", K::CaseExpression, true},
    {"CASE WHEN x THEN 1 ELSE sum(n) END", K::CaseExpression, true},
    {"CASE WHEN x THEN 1 ELSE 2 END", K::CaseExpression, false},
    {"[x IN collect(n) | x]", K::ListComprehension, false},
    {"all(x IN collect(n) WHERE x > count(n))", K::QuantifierAll, false},
    {"any(x IN collect(n) WHERE x > count(n))", K::QuantifierAny, false},
    {"none(x IN collect(n) WHERE x > count(n))", K::QuantifierNone, false},
    {"single(x IN collect(n) WHERE x > count(n))", K::QuantifierSingle, false},
    {"reduce(s = 0, x IN collect(n) | s + x)", K::Reduce, false},
    {"shortestPath((a)-[*]-(b {p: count(n)}))", K::ShortestPath, false},
    {"[(a)-->(b {p: count(n)}) WHERE count(b) > 0 | count(b)]", K::PatternComprehension, false},
    {"EXISTS { (a)-->(b {p: count(n)}) }", K::ExistsSubquery, false},
    {"COUNT { MATCH (a) RETURN count(a) }", K::CountSubquery, false},
    {"COLLECT { MATCH (a) RETURN count(a) AS c }", K::CollectSubquery, false},
};

class ContainsAggregate : public ::testing::TestWithParam<AggregateCase> {};

TEST_P(ContainsAggregate, ByVariant) {
    const AggregateCase& c = GetParam();
    const Expression e = returned(c.text);
    ASSERT_EQ(expression_kind_name(e.kind()), expression_kind_name(c.kind));
    EXPECT_EQ(contains_aggregate(e), c.aggregate);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContainsAggregate, ::testing::ValuesIn(kCases));

TEST(ContainsAggregateTable, CoversEveryVariant) {
    std::set<K> kinds;
    for (const AggregateCase& c : kCases) kinds.insert(c.kind);
    EXPECT_EQ(kinds.size(), std::variant_size_v<Expression::Node>);
}

}  // namespace
}  // namespace tarnwick::testing
