// Queries and clauses: how statements, UNION parts, WITH parts and each
// clause kind are built.
#include <gtest/gtest.h>

#include "support/case_names.h"
#include "support/syntax_support.h"

namespace tarnwick::testing {
namespace {

struct Case {
    const char* query;
    const char* tree;
};

// gtest calls this overload when it prints a parameter, so a failing case is reported by its query
// alone and not by the expected tree.
void PrintTo(const Case& c, std::ostream* os) { *os << c.query; }

class ClauseBuild : public ::testing::TestWithParam<Case> {};

// The whole query is built and its whole printed tree compared, so any change to spacing, casing
// or clause order in the printed text fails here.
TEST_P(ClauseBuild, BuildsTree) { EXPECT_EQ(built_text(GetParam().query), GetParam().tree); }

// In the expected texts each part that ends in WITH is wrapped in braces and the final part is
// not. A WITH closes a part even when nothing follows it, so "MATCH (n) WITH n" still prints one
// braced part, and two WITHs in a row give two parts, the second holding only its WITH.
INSTANTIATE_TEST_SUITE_P(
    Queries, ClauseBuild,
    ::testing::Values(Case{"MATCH (n)", "MATCH (n)"},
                      Case{"RETURN 1 UNION RETURN 2 UNION ALL RETURN 3",
                           "RETURN 1 UNION RETURN 2 UNION ALL RETURN 3"},
                      Case{"MATCH (a) CREATE (b) WITH a, b MATCH (c) RETURN c",
                           "{MATCH (a) CREATE (b) WITH a, b} MATCH (c) RETURN c"},
                      Case{"WITH 1 AS x RETURN x", "{WITH 1 AS x} RETURN x"},
                      Case{"UNWIND [1] AS x WITH x WITH x RETURN x",
                           "{UNWIND [1] AS x WITH x} {WITH x} RETURN x"},
                      Case{"MATCH (n) WITH n", "{MATCH (n) WITH n}"},
                      Case{"MATCH (a) WITH a MATCH (b) WITH b RETURN b",
                           "{MATCH (a) WITH a} {MATCH (b) WITH b} RETURN b"},
                      Case{"CREATE (n) SET n.x = 1 RETURN n", "CREATE (n) SET n.x = 1 RETURN n"},
                      Case{"CALL db.labels()", "CALL db.labels()"}),
    testing_support::ByContent());

// This suite passes no name generator, so gtest names its cases by index. The lowercase query
// expects the same upper-case text as its twin, "-->" prints as "-[]->", and backquoted procedure
// namespaces print as written.
INSTANTIATE_TEST_SUITE_P(
    Reading, ClauseBuild,
    ::testing::Values(
        Case{"OPTIONAL MATCH (n) RETURN n", "OPTIONAL MATCH (n) RETURN n"},
        Case{"optional match (n) return n", "OPTIONAL MATCH (n) RETURN n"},
        Case{"MATCH (n) WHERE n.x = 1 RETURN n",
             "MATCH (n) WHERE Equal(PropertyLookup(n, x), 1) RETURN n"},
        Case{"MATCH (a), (b)-->(c) RETURN a", "MATCH (a), (b)-[]->(c) RETURN a"},
        Case{"UNWIND [1, 2] AS x RETURN x", "UNWIND [1, 2] AS x RETURN x"},
        Case{"CALL db.labels() YIELD label RETURN label",
             "CALL db.labels() YIELD label RETURN label"},
        Case{"CALL db.info() YIELD name AS n RETURN n", "CALL db.info() YIELD name AS n RETURN n"},
        Case{"CALL `util`.`x`.node(1, 'a') YIELD a, b AS c",
             "CALL `util`.`x`.node(1, 'a') YIELD a, b AS c"},
        Case{"CALL { MATCH (n) RETURN n } RETURN 1", "CALL {MATCH (n) RETURN n} RETURN 1"},
        Case{"CALL { RETURN 1 UNION ALL RETURN 2 } RETURN 3",
             "CALL {RETURN 1 UNION ALL RETURN 2} RETURN 3"}));

// ORDER BY drops ASC and keeps DESC, and a WITH may carry WHERE after its LIMIT. The last two
// cases pin how keywords meet the following text: "distinctx" reads as DISTINCT then x, and "x
// ASC" reads as an alias, x AS C.
INSTANTIATE_TEST_SUITE_P(
    Projection, ClauseBuild,
    ::testing::Values(
        Case{"MATCH (n) RETURN * ORDER BY n.name",
             "MATCH (n) RETURN * ORDER BY PropertyLookup(n, name)"},
        Case{"MATCH (n) RETURN n AS m, n", "MATCH (n) RETURN n AS m, n"},
        Case{"MATCH (n) RETURN DISTINCT n", "MATCH (n) RETURN DISTINCT n"},
        Case{"MATCH (n) RETURN n ORDER BY n.x DESC, n.y ASC, n.z SKIP 1 LIMIT 2",
             "MATCH (n) RETURN n ORDER BY PropertyLookup(n, x) DESC, PropertyLookup(n, y), "
             "PropertyLookup(n, z) SKIP 1 LIMIT 2"},
        Case{"MATCH (n) WITH n ORDER BY n.x LIMIT 1 WHERE n.x > 1 RETURN n",
             "{MATCH (n) WITH n ORDER BY PropertyLookup(n, x) LIMIT 1 WHERE "
             "GreaterThan(PropertyLookup(n, x), 1)} RETURN n"},
        Case{"WITH * RETURN 1", "{WITH *} RETURN 1"},
        Case{"MATCH (n) WITH DISTINCT n.a AS a RETURN a",
             "{MATCH (n) WITH DISTINCT PropertyLookup(n, a) AS a} RETURN a"},
        Case{"RETURN distinctx", "RETURN DISTINCT x"}, Case{"RETURN x ASC", "RETURN x AS C"}),
    testing_support::ByContent());

// The third MERGE case expects every ON MATCH action ahead of every ON CREATE one, each group in
// written order. A += inside a string or a comment leaves a plain assignment, because only the
// operator text between the operands counts.
INSTANTIATE_TEST_SUITE_P(
    Updating, ClauseBuild,
    ::testing::Values(
        Case{"CREATE (a:A {x: 1})-[:R]->(b)", "CREATE (a:A {x: 1})-[:R]->(b)"},
        Case{"MERGE (n:A) ON CREATE SET n.matched = true",
             "MERGE (n:A) ON CREATE SET n.matched = true"},
        Case{"MERGE (n) ON MATCH SET n.a = 1 ON CREATE SET n.b = 2 ON MATCH SET n.c = 3",
             "MERGE (n) ON MATCH SET n.a = 1 ON MATCH SET n.c = 3 ON CREATE SET n.b = 2"},
        Case{"MATCH (n) SET n.p = 'a+=b'", "MATCH (n) SET n.p = 'a+=b'"},
        Case{"MATCH (n) SET n += $props", "MATCH (n) SET n += $props"},
        Case{"MATCH (n) SET n = $props", "MATCH (n) SET n = $props"},
        Case{"MATCH (n) SET n:A:B, n.a.b = 1", "MATCH (n) SET n:A:B, n.a.b = 1"},
        Case{"MATCH (n) SET n /* += */ = {a: 1}", "MATCH (n) SET n = {a: 1}"},
        Case{"MATCH (n) REMOVE n.a, n:L", "MATCH (n) REMOVE n.a, n:L"},
        Case{"MATCH (n), (m) DETACH DELETE n, m", "MATCH (n), (m) DETACH DELETE n, m"},
        Case{"MATCH (n) DELETE n", "MATCH (n) DELETE n"},
        Case{"FOREACH (x IN [1, 2] | CREATE (n) SET n.v = x)",
             "FOREACH (x IN [1, 2] | CREATE (n) SET n.v = x)"},
        Case{"FOREACH (x IN xs | FOREACH (y IN x | DELETE y))",
             "FOREACH (x IN xs | FOREACH (y IN x | DELETE y))"}),
    testing_support::ByContent());

// The typed view behind some of the texts above.
TEST(ClauseFields, StarProjectionIsAnEmptyItemList) {
    // RETURN * is held as an empty item list rather than as an item, and it carries no ORDER BY.
    Statement star = built("RETURN *");
    const auto& single = std::get<SinglePartQuery>(star.query.first.value);
    ASSERT_TRUE(single.return_clause.has_value());
    const auto& body = single.return_clause->body;
    EXPECT_TRUE(body.items.empty());
    EXPECT_FALSE(body.order_by.has_value());
}

TEST(ClauseFields, MultiPartTailAndParts) {
    // Each WITH-ended part becomes one entry of parts with its own MATCH. The tail after the last
    // WITH holds no reading clause, only the RETURN.
    Statement s = built("MATCH (a) WITH a MATCH (b) WITH b RETURN b");
    const auto& multi = std::get<MultiPartQuery>(s.query.first.value);
    ASSERT_EQ(multi.parts.size(), 2u);
    EXPECT_EQ(multi.parts[0].reading_clauses.size(), 1u);
    EXPECT_EQ(multi.parts[1].reading_clauses.size(), 1u);
    EXPECT_TRUE(multi.reading_clauses.empty());
    EXPECT_TRUE(multi.return_clause.has_value());
}

TEST(ClauseFields, YieldWithoutFieldAndNamesAsWritten) {
    // A label keeps its backquotes as written. A YIELD without AS fills variable only and leaves
    // field empty.
    Statement s = built("MATCH (n:`Person`) CALL db.labels() YIELD label RETURN n");
    const auto& single = std::get<SinglePartQuery>(s.query.first.value);
    ASSERT_EQ(single.reading_clauses.size(), 2u);
    const auto& match = std::get<ReadingClause::Match>(single.reading_clauses[0].value);
    ASSERT_EQ(match.pattern.size(), 1u);
    ASSERT_EQ(match.pattern[0].element.start.labels.size(), 1u);
    EXPECT_EQ(match.pattern[0].element.start.labels[0].text, "`Person`");
    const auto& call = std::get<ReadingClause::InQueryCall>(single.reading_clauses[1].value).call;
    ASSERT_EQ(call.yield_items.size(), 1u);
    EXPECT_FALSE(call.yield_items[0].field.has_value());
    EXPECT_EQ(call.yield_items[0].variable, "label");
}

}  // namespace
}  // namespace tarnwick::testing
