// Patterns: node and relationship forms, directions, hop ranges, property
// maps and parameters, path variables and shortest paths.
#include <gtest/gtest.h>

#include "support/case_names.h"
#include "support/syntax_support.h"

namespace tarnwick::testing {
namespace {

// Reaches the first pattern part of the first MATCH of a single-part query. std::get throws on a
// statement of another shape and at(0) throws on an empty list, so a query of the wrong form fails
// the test instead of being read wrongly.
const PatternPart& first_part(const Statement& s) {
    const auto& single = std::get<SinglePartQuery>(s.query.first.value);
    return std::get<ReadingClause::Match>(single.reading_clauses.at(0).value).pattern.at(0);
}

// One pattern written after MATCH, paired with the text its built tree must print back as.
struct Case {
    const char* pattern;  // after MATCH
    const char* tree;
};

// Lets gtest name a failing parameter by its input pattern alone.
void PrintTo(const Case& c, std::ostream* os) { *os << c.pattern; }

class PatternBuild : public ::testing::TestWithParam<Case> {};

// Both sides get "MATCH " so the pattern is parsed as a whole statement. The printed tree is then
// compared as text: "(a)-->(b)" must come back as "(a)-[]->(b)", with the empty brackets filled
// in.
TEST_P(PatternBuild, BuildsPattern) {
    EXPECT_EQ(built_text(std::string("MATCH ") + GetParam().pattern),
              std::string("MATCH ") + GetParam().tree);
}

// The expected texts fix these rules. A repeated label stays, and a repeated map key keeps its
// last value ({a: 1, a: 2} gives {a: 2}). ":T|:U" prints as "T|U". A comment between the dashes
// never changes the direction. "< -[r]- >" is undirected, and the shortestPath and
// ALLSHORTESTPATHS wrappers leave only the plain path.
INSTANTIATE_TEST_SUITE_P(
    Forms, PatternBuild,
    ::testing::Values(
        Case{"()", "()"}, Case{"(:A)", "(:A)"}, Case{"(n:`Person`:Admin)", "(n:`Person`:Admin)"},
        Case{"(n:A:A)", "(n:A:A)"}, Case{"(n :A :B {name: 'x'})", "(n:A:B {name: 'x'})"},
        Case{"(n {a: 1, a: 2})", "(n {a: 2})"},
        Case{"(n {`b c`: 1, a: $p})", "(n {`b c`: 1, a: $p})"}, Case{"(n $props)", "(n $props)"},
        Case{"(a)-[:R]->(b)<-[:S]-(c)", "(a)-[:R]->(b)<-[:S]-(c)"},
        Case{"(a)-->(b)", "(a)-[]->(b)"}, Case{"(a)<--(b)", "(a)<-[]-(b)"},
        Case{"(a)--(b)", "(a)-[]-(b)"}, Case{"(a)-[r]- (b)", "(a)-[r]-(b)"},
        Case{"(a)-- /* > */ (b)", "(a)-[]-(b)"}, Case{"(a)< -[r]- >(b)", "(a)-[r]-(b)"},
        Case{"(a)-- >(b)", "(a)-[]->(b)"},
        Case{"(a)-[r:T|:U*1..3 {w: 1}]->(b)", "(a)-[r:T|U*1..3 {w: 1}]->(b)"},
        Case{"(a)-[:A|B]-(b)", "(a)-[:A|B]-(b)"}, Case{"(a)-[: A | : B]-(b)", "(a)-[:A|B]-(b)"},
        Case{"p = (a)-->(b), (c)", "p = (a)-[]->(b), (c)"},
        Case{"p = shortestPath((a)-[*]-(b))", "p = (a)-[*..]-(b)"},
        Case{"p = ALLSHORTESTPATHS((a)-[*]-(b))", "p = (a)-[*..]-(b)"},
        Case{"(a)-->(b)-->(c)", "(a)-[]->(b)-[]->(c)"}),
    testing_support::ByContent());

// "<-->" matches either direction, so it is undirected rather than incoming.
INSTANTIATE_TEST_SUITE_P(BothArrows, PatternBuild,
                         ::testing::Values(Case{"(a)<-->(b)", "(a)-[]-(b)"},
                                           Case{"(a)<-[r:T]->(b)", "(a)-[r:T]-(b)"},
                                           Case{"(a)< -- >(b)", "(a)-[]-(b)"}),
                         testing_support::ByContent());

// Bounds come from the range's integer children; comments never hide one.
INSTANTIATE_TEST_SUITE_P(
    HopRanges, PatternBuild,
    ::testing::Values(Case{"(a)-[*]->(b)", "(a)-[*..]->(b)"},
                      Case{"(a)-[*3]->(b)", "(a)-[*3..3]->(b)"},
                      Case{"(a)-[*2..5]->(b)", "(a)-[*2..5]->(b)"},
                      Case{"(a)-[*2..]->(b)", "(a)-[*2..]->(b)"},
                      Case{"(a)-[* 2 .. 5]->(b)", "(a)-[*2..5]->(b)"},
                      Case{"(a)-[*1..3 /* c */]->(b)", "(a)-[*1..3]->(b)"},
                      Case{"(a)-[*3 /* c */]->(b)", "(a)-[*3..3]->(b)"},
                      Case{"(a)-[*2 /* .. */]->(b)", "(a)-[*2..2]->(b)"},
                      Case{"(a)-[*2 /* 9 */ ..]->(b)", "(a)-[*2..]->(b)"},
                      Case{"(a)-[*1 .. /* x */ 4 /* y */ {w: 1}]->(b)", "(a)-[*1..4 {w: 1}]->(b)"},
                      Case{"(a)-[*99999999999999999999]->(b)", "(a)-[*..]->(b)"},
                      Case{"(a)-[*1..99999999999999999999]->(b)", "(a)-[*1..]->(b)"},
                      Case{"(a)-[*0x10..0o17]->(b)", "(a)-[*16..15]->(b)"}),
    testing_support::ByContent());

// A bare "*" gives a range whose two bounds are both absent. No star gives no range at all. A
// relationship with neither types nor a map keeps both empty and is undirected.
TEST(PatternFields, NoStarMeansNoRange) {
    const Statement with = built("MATCH (a)-[*]-(b)");
    const Statement without = built("MATCH (a)-[r]-(b)");
    const auto& ranged = first_part(with).element.chain.at(0).relationship;
    const auto& plain = first_part(without).element.chain.at(0).relationship;
    ASSERT_TRUE(ranged.range.has_value());
    EXPECT_FALSE(ranged.range->min.has_value());
    EXPECT_FALSE(ranged.range->max.has_value());
    EXPECT_FALSE(plain.range.has_value());
    EXPECT_EQ(plain.direction, Direction::Undirected);
    EXPECT_TRUE(plain.types.empty());
    EXPECT_FALSE(plain.properties.has_value());
}

// Five nodes give a chain of four links. "<-->" and "--" both come out undirected, so only a lone
// arrowhead sets Outgoing or Incoming.
TEST(PatternFields, DirectionsOfTheThreeSpellings) {
    const Statement s = built("MATCH (a)-->(b)<--(c)<-->(d)--(e)");
    const auto& chain = first_part(s).element.chain;
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[0].relationship.direction, Direction::Outgoing);
    EXPECT_EQ(chain[1].relationship.direction, Direction::Incoming);
    EXPECT_EQ(chain[2].relationship.direction, Direction::Undirected);
    EXPECT_EQ(chain[3].relationship.direction, Direction::Undirected);
}

// The wrapped and plain forms print the same tree. The wrapped one still keeps its path variable
// and its single link.
TEST(PatternFields, ShortestPathElementEqualsThePlainOne) {
    EXPECT_EQ(tree_text(first_part(built("MATCH p = shortestPath((a)-[*]-(b))"))),
              tree_text(first_part(built("MATCH p = (a)-[*]-(b)"))));
    const Statement s = built("MATCH p = shortestPath((a)-[*]-(b))");
    ASSERT_TRUE(first_part(s).path_variable);
    EXPECT_EQ(*first_part(s).path_variable, "p");
    EXPECT_EQ(first_part(s).element.chain.size(), 1u);
}

// A "$props" map is held as a Parameter, and its name is stored without the dollar sign.
TEST(PatternFields, ParameterPropertiesDropTheDollar) {
    const Statement s = built("MATCH (n $props)");
    const auto& props = first_part(s).element.start.properties;
    ASSERT_TRUE(props.has_value());
    EXPECT_EQ(std::get<Properties::Parameter>(props->value).name, "props");
}

}  // namespace
}  // namespace tarnwick::testing
