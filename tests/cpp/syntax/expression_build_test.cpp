// Expressions: every variant, the left folds of each level, the operators
// read from the text between operands, and the literal readings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "support/case_names.h"
#include "support/syntax_support.h"

namespace tarnwick::testing {
namespace {

// One parameter row: the expression written after RETURN and the tree text it must print as.
struct Case {
    const char* expression;  // after RETURN
    const char* tree;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.expression; }

class ExpressionBuild : public ::testing::TestWithParam<Case> {};

TEST_P(ExpressionBuild, BuildsTree) {
    // The expression is streamed too, which names the failing case in the message.
    EXPECT_EQ(tree_text(returned(GetParam().expression)), GetParam().tree) << GetParam().expression;
}

// Hex and 0o prefixes convert, while a bare leading zero stays decimal (017 is 17). An integer
// past the int64 maximum builds 0, and a leading minus is its own Negate node, so the magnitude
// overflows alone. Floats print with a fraction, huge ones as inf and tiny ones as 0.0.
// Double-quoted strings print single-quoted with backslashes kept. Booleans ignore case. Map keys
// print in byte order of their written text with backquotes kept, so a, A and `a` are three keys.
INSTANTIATE_TEST_SUITE_P(
    Literals, ExpressionBuild,
    ::testing::Values(Case{"42", "42"}, Case{"0x1F", "31"}, Case{"0o17", "15"}, Case{"017", "17"},
                      Case{"9223372036854775807", "9223372036854775807"},
                      Case{"9223372036854775808", "0"}, Case{"-9223372036854775808", "Negate(0)"},
                      Case{"1.", "1.0"}, Case{"1.5e3", "1500.0"}, Case{"1.e5", "1e+05"},
                      Case{"1.0e400", "inf"}, Case{"1.0e-400", "0.0"}, Case{"''", "''"},
                      Case{"\"\"", "''"}, Case{"'a\\nb'", "'a\\nb'"}, Case{"\"it's\"", "'it's'"},
                      Case{"true", "true"}, Case{"TRUE", "true"}, Case{"True", "true"},
                      Case{"false", "false"}, Case{"null", "null"}, Case{"[]", "[]"},
                      Case{"[1, 'a', [2]]", "[1, 'a', [2]]"}, Case{"{}", "{}"},
                      Case{"{a: 1, `b c`: 2}", "{`b c`: 2, a: 1}"},
                      Case{"{a: 1, A: 2, `a`: 3}", "{A: 2, `a`: 3, a: 1}"}),
    testing_support::ByContent());

// Parameters may be numbered, $0 included. A slice prints _ for a missing bound, and a comment
// inside the brackets changes nothing. Lookups and subscripts bind tighter than IS NULL and unary
// minus, and parentheses add no node.
INSTANTIATE_TEST_SUITE_P(
    NamesAndPostfix, ExpressionBuild,
    ::testing::Values(
        Case{"n", "n"}, Case{"`my var`", "`my var`"}, Case{"$1", "$1"}, Case{"$name", "$name"},
        Case{"$0", "$0"}, Case{"n.name", "PropertyLookup(n, name)"},
        Case{"n.`count`", "PropertyLookup(n, `count`)"}, Case{"xs[0]", "Subscript(xs, 0)"},
        Case{"xs[1 .. 3]", "ListSlice(xs, 1, 3)"}, Case{"xs[1 ..]", "ListSlice(xs, 1, _)"},
        Case{"xs[..3]", "ListSlice(xs, _, 3)"}, Case{"xs[ /* c */ ..3]", "ListSlice(xs, _, 3)"},
        Case{"xs[..]", "ListSlice(xs, _, _)"},
        Case{"n.a.b[0] IS NULL", "IsNull(Subscript(PropertyLookup(PropertyLookup(n, a), b), 0))"},
        Case{"n.name IS NOT NULL", "IsNotNull(PropertyLookup(n, name))"},
        Case{"n.notes IS NULL", "IsNull(PropertyLookup(n, notes))"},
        Case{"x is not null", "IsNotNull(x)"}, Case{"[1, 2][0]", "Subscript([1, 2], 0)"},
        Case{"{a: 1}.a", "PropertyLookup({a: 1}, a)"}, Case{"$p.x", "PropertyLookup($p, x)"},
        Case{"-n.x", "Negate(PropertyLookup(n, x))"}, Case{"- 1", "Negate(1)"},
        Case{"(((n)))", "n"}, Case{"(n).x", "PropertyLookup(n, x)"}),
    testing_support::ByContent());

// Precedence from loosest: OR, XOR, AND, NOT, comparison, additive, multiplicative, then % tighter
// than * and /, then ^, then unary minus. IS NULL binds tighter than +. Each binary level folds
// left, comparisons included, so a < b <= c nests the first comparison. The operator is read from
// the text between operands: comments holding + or - are ignored, and keywords need no space
// before a quote or between STARTS and WITH.
INSTANTIATE_TEST_SUITE_P(
    Operators, ExpressionBuild,
    ::testing::Values(
        Case{"a OR b OR c", "Or(Or(a, b), c)"}, Case{"a XOR b", "Xor(a, b)"},
        Case{"a AND b AND c", "And(And(a, b), c)"},
        Case{"a or b xor c and d", "Or(a, Xor(b, And(c, d)))"},
        Case{"NOT NOT true", "Not(Not(true))"},
        Case{"NOT n.note = 1", "Not(Equal(PropertyLookup(n, note), 1))"},
        Case{"n.note = 1", "Equal(PropertyLookup(n, note), 1)"}, Case{"NOT(x)", "Not(x)"},
        Case{"NOT a AND b", "And(Not(a), b)"}, Case{"NOT x IS NULL", "Not(IsNull(x))"},
        Case{"a = b", "Equal(a, b)"}, Case{"a <> b", "NotEqual(a, b)"},
        Case{"a < b", "LessThan(a, b)"}, Case{"a <= b", "LessOrEqual(a, b)"},
        Case{"a > b", "GreaterThan(a, b)"}, Case{"a >= b", "GreaterOrEqual(a, b)"},
        Case{"'a' =~ 'b'", "RegexMatch('a', 'b')"}, Case{"x IN [1, 2]", "In(x, [1, 2])"},
        Case{"x in list", "In(x, list)"}, Case{"s CONTAINS 'a'", "Contains(s, 'a')"},
        Case{"s Contains'a'", "Contains(s, 'a')"}, Case{"s starts with 'a'", "StartsWith(s, 'a')"},
        Case{"s STARTSWITH 'a'", "StartsWith(s, 'a')"},
        Case{"s ENDS /* c */ WITH 'z'", "EndsWith(s, 'z')"},
        Case{"s ENDS WITH 'z'", "EndsWith(s, 'z')"},
        Case{"a < b <= c", "LessOrEqual(LessThan(a, b), c)"},
        Case{"a - b - c", "Subtract(Subtract(a, b), c)"},
        Case{"a - b + c", "Add(Subtract(a, b), c)"}, Case{"a - /* + */ b", "Subtract(a, b)"},
        Case{"a + // -\n b", "Add(a, b)"}, Case{"1--1", "Subtract(1, Negate(1))"},
        Case{"8 / 2 * 3", "Multiply(Divide(8, 2), 3)"}, Case{"8 /* / */ * 2", "Multiply(8, 2)"},
        Case{"2 * 7 % 3", "Multiply(2, Modulo(7, 3))"},
        Case{"7 % 3 * 2", "Multiply(Modulo(7, 3), 2)"}, Case{"2^3^2", "Power(Power(2, 3), 2)"},
        Case{"-2^2", "Power(Negate(2), 2)"}, Case{"2 ^ -1", "Power(2, Negate(1))"},
        Case{"1 + 2 * 3 % 4 ^ 2", "Add(1, Multiply(2, Modulo(3, Power(4, 2))))"},
        Case{"(1 + 2) * 3", "Multiply(Add(1, 2), 3)"}, Case{"a + b IS NULL", "Add(a, IsNull(b))"},
        Case{"-(-1)", "Negate(Negate(1))"}),
    testing_support::ByContent());

// count(*) builds a CountStar node whatever its spacing or case, while other calls keep their name
// as written. DISTINCT is read even with no space before the argument, but not inside a property
// name or a string. Without WHERE or |, "[x IN xs]" is a list holding one In. any(x) and reduce(x)
// without their special syntax stay plain calls. allShortestPaths prints as ShortestPath with all,
// and a bare [*] prints as [*..].
INSTANTIATE_TEST_SUITE_P(
    Compound, ExpressionBuild,
    ::testing::Values(
        Case{"count(*)", "CountStar"}, Case{"COUNT ( * )", "CountStar"},
        Case{"count(n)", "count(n)"}, Case{"COUNT(n)", "COUNT(n)"},
        Case{"count(DISTINCT n)", "count(DISTINCT n)"},
        Case{"count( /* c */ distinct n)", "count(DISTINCT n)"},
        Case{"count(distinctn)", "count(DISTINCT n)"},
        Case{"count(n.distinctName)", "count(PropertyLookup(n, distinctName))"},
        Case{"f('distinct')", "f('distinct')"}, Case{"f()", "f()"},
        Case{"a.b.c(1, 2)", "a.b.c(1, 2)"},
        Case{"exists(n.name)", "exists(PropertyLookup(n, name))"},
        Case{"CASE x WHEN 1 THEN 'a' ELSE 'b' END", "CaseExpression(x, [1 -> 'a'], 'b')"},
        Case{"CASE WHEN a THEN 1 WHEN b THEN 2 ELSE 3 END",
             "CaseExpression(_, [a -> 1, b -> 2], 3)"},
        Case{"CASE /* x */ WHEN a THEN 1 END", "CaseExpression(_, [a -> 1], _)"},
        Case{"CASE x WHEN (1) THEN 2 END", "CaseExpression(x, [1 -> 2], _)"},
        Case{"[x IN xs | x * 2]", "ListComprehension(x, xs, _, Multiply(x, 2))"},
        Case{"[x IN xs WHERE x > 1]", "ListComprehension(x, xs, GreaterThan(x, 1), _)"},
        Case{"[x IN xs WHERE x > 1 | x]", "ListComprehension(x, xs, GreaterThan(x, 1), x)"},
        Case{"[x IN xs]", "[In(x, xs)]"},
        Case{"all(x IN xs WHERE x > 0)", "QuantifierAll(x, xs, GreaterThan(x, 0))"},
        Case{"any(x IN xs WHERE x > 0)", "QuantifierAny(x, xs, GreaterThan(x, 0))"},
        Case{"NONE(x IN xs)", "QuantifierNone(x, xs, _)"},
        Case{"single(x IN xs WHERE x)", "QuantifierSingle(x, xs, x)"}, Case{"any(x)", "any(x)"},
        Case{"reduce(s = 0, x IN xs | s + x)", "Reduce(s, 0, x, xs, Add(s, x))"},
        Case{"reduce(x)", "reduce(x)"},
        Case{"shortestPath((a)-->(b))", "ShortestPath((a)-[]->(b))"},
        Case{"allShortestPaths((a)-[*]-(b))", "ShortestPath(all, (a)-[*..]-(b))"},
        Case{"shortestPath((a))", "ShortestPath((a))"},
        Case{"[(a)-->(b) | b.name]",
             "PatternComprehension((a)-[]->(b), _, PropertyLookup(b, name))"},
        Case{"[(a)-->(b) WHERE b.x > 1 | b.name]",
             "PatternComprehension((a)-[]->(b), GreaterThan(PropertyLookup(b, x), 1), "
             "PropertyLookup(b, name))"},
        Case{"EXISTS { (a)-->(b), (c) }", "ExistsSubquery((a)-[]->(b), (c))"},
        Case{"Exists { (n) }", "ExistsSubquery((n))"},
        Case{"COUNT { MATCH (n)-->(m) RETURN m }", "CountSubquery(MATCH (n)-[]->(m) RETURN m)"},
        Case{"COLLECT { MATCH (n) RETURN n.name UNION MATCH (m) RETURN m.name }",
             "CollectSubquery(MATCH (n) RETURN PropertyLookup(n, name) UNION MATCH (m) RETURN "
             "PropertyLookup(m, name))"},
        Case{"collect(x)", "collect(x)"}),
    testing_support::ByContent());

TEST(ExpressionKinds, SingleOperandLevelsAddNoNode) {
    // A literal written alone or in parentheses is itself the root; the levels it passes through
    // add no wrapping node.
    EXPECT_EQ(returned("42").kind(), Expression::Kind::IntegerLiteral);
    EXPECT_EQ(returned("(42)").kind(), Expression::Kind::IntegerLiteral);
}

TEST(ExpressionKinds, KindOrderIsTheDeclaredOrder) {
    // These pin the numeric values of some Kind enumerators. Reordering the declared kinds before
    // any of them shifts its value and fails here.
    EXPECT_EQ(static_cast<int>(Expression(Expression::IntegerLiteral{}).kind()), 0);
    EXPECT_EQ(static_cast<int>(Expression(Expression::Or{}).kind()), 12);
    EXPECT_EQ(static_cast<int>(Expression(Expression::Not{}).kind()), 15);
    EXPECT_EQ(static_cast<int>(Expression(Expression::IsNotNull{}).kind()), 24);
    EXPECT_EQ(static_cast<int>(Expression(Expression::Negate{}).kind()), 35);
    EXPECT_EQ(static_cast<int>(Expression(Expression::Reduce{}).kind()), 44);
    EXPECT_EQ(static_cast<int>(Expression(Expression::CollectSubquery{}).kind()), 49);
    // expression_kind_name returns the enumerator's own name.
    EXPECT_EQ(expression_kind_name(Expression::Kind::PatternComprehension), "PatternComprehension");
}

// The value of the literal "RETURN <text>" builds, or none when it builds no literal of that kind.
template <class Literal>
std::optional<decltype(Literal::value)> literal_value(std::string_view text) {
    const Expression e = returned(text);
    // get_if gives null when the root built is another kind, so asking for a FloatLiteral from "1"
    // returns none.
    const auto* literal = e.get_if<Literal>();
    if (!literal) return std::nullopt;
    return literal->value;
}

TEST(ExpressionValues, NumbersReadExactly) {
    using Float = Expression::FloatLiteral;
    using Integer = Expression::IntegerLiteral;
    // The largest finite double must read back exactly, and 1.8e308 must overflow to infinity.
    // value_or(0) makes a missing float literal fail rather than pass.
    EXPECT_EQ(literal_value<Float>("1.7976931348623157e308"), std::numeric_limits<double>::max());
    EXPECT_TRUE(std::isinf(literal_value<Float>("1.8e308").value_or(0)));
    EXPECT_EQ(literal_value<Float>("0.1"), 0.1);
    // Hex digits take either case, so fF is 255. 0x8000000000000000 is one past the int64 maximum
    // and builds 0, as the decimal form does.
    EXPECT_EQ(literal_value<Integer>("0xfF"), 255);
    EXPECT_EQ(literal_value<Integer>("0x7FFFFFFFFFFFFFFF"),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(literal_value<Integer>("0x8000000000000000"), 0);
}

TEST(ExpressionValues, StringKeepsBackslashes) {
    // In the C++ literal the text is a, backslash, n, b. Size 4 shows the escape was kept and not
    // turned into a newline.
    EXPECT_EQ(literal_value<Expression::StringLiteral>("'a\\nb'").value_or("").size(), 4u);
}

TEST(ExpressionValues, FunctionNameKeepsNamespaceAndCase) {
    // A dotted name is held as one string with its case intact, not split into namespace and name.
    const Expression call = returned("Db.Labels()");
    const auto* f = call.get_if<Expression::FunctionInvocation>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->name, "Db.Labels");
    EXPECT_TRUE(f->arguments.empty());
    EXPECT_FALSE(f->distinct);
}

// The integers a repeated key's later values replaced, in written order.
std::vector<std::int64_t> dropped_integers(const DroppedValues& dropped) {
    // When dropped tests false the result is empty. Each stored value is read as an
    // IntegerLiteral, so this helper suits maps with integer values only.
    std::vector<std::int64_t> out;
    if (dropped) {
        for (const ExprBox& value : *dropped) {
            out.push_back(value->get_if<Expression::IntegerLiteral>()->value);
        }
    }
    return out;
}

// What a repeated key replaced is kept aside, for a correction to reach, in a copy too; the map's
// entries and the child walk are as if it had never been written.
TEST(ExpressionValues, RepeatedKeyKeepsWhatItReplacedAside) {
    // Here 1 is replaced by 3 and 3 by 4, so dropped holds 1 and 3 while entries keep one k and j.
    // The child walk visits only those two values. The loop checks the copy keeps dropped as well.
    const Expression map = returned("{k: 1, j: 2, k: 3, k: 4}");
    const Expression copy = map;
    for (const Expression* e : {&map, &copy}) {
        const auto* m = e->get_if<Expression::MapLiteral>();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(dropped_integers(m->dropped), (std::vector<std::int64_t>{1, 3}));
        EXPECT_EQ(m->entries.size(), 2u);
        std::size_t children = 0;
        for_each_child(*e, [&](const Expression&) { ++children; });
        EXPECT_EQ(children, 2u);
    }
    // With no repeated key, dropped tests false.
    EXPECT_FALSE(returned("{k: 1, j: 2}").get_if<Expression::MapLiteral>()->dropped);
    // A property map on a pattern node sets values aside the same way: 5 is kept in dropped
    // because 6 replaced it.
    const Statement s = built("MATCH (n {k: 5, k: 6}) RETURN n");
    const auto& single = std::get<SinglePartQuery>(s.query.first.value);
    const auto& match = std::get<ReadingClause::Match>(single.reading_clauses.at(0).value);
    EXPECT_EQ(dropped_integers(match.pattern.at(0).element.start.properties->dropped),
              (std::vector<std::int64_t>{5}));
}

}  // namespace
}  // namespace tarnwick::testing
