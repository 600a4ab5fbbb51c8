// The labels, types and keys a query uses: where the walk looks, where it
// does not, its sorted lists, and how it stops.
#include "parser/syntax/query_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/syntax_support.h"
#include "util/stack_guard.h"

namespace tarnwick {
namespace {

using Names = std::vector<std::string>;

struct InfoCase {
    const char* query;
    Names labels, types, keys;
};

void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.query; }

const InfoCase kCases[] = {
    {"MATCH (p:Person)-[:ACTED_IN]->(m:Movie) RETURN p.name",
     {"Movie", "Person"},
     {"ACTED_IN"},
     {"name"}},
    // Node maps, their values and MATCH WHERE count; relationship maps do not.
    {"MATCH (n:P {name: m.v})-[r:K {since: 1}]->(m) WHERE m.age > 30 RETURN n",
     {"P"},
     {"K"},
     {"age", "name", "v"}},
    {"CREATE (a:A {k: 1})-[:R {rk: 1}]->(b:B)", {"A", "B"}, {"R"}, {"k"}},
    {"MERGE (n:P {id: 1}) ON CREATE SET n.c = 1 ON MATCH SET n.s = n.l", {"P"}, {}, {"id"}},
    // Each part of a union, and the inside of CALL subqueries.
    {"MATCH (a:A) RETURN a.p UNION ALL MATCH (b:B)-[:T]-(c:C) RETURN b.q",
     {"A", "B", "C"},
     {"T"},
     {"p", "q"}},
    {"CALL { MATCH (i:I)-[:IR]->(j) RETURN j.ip AS v } RETURN v", {"I"}, {"IR"}, {"ip"}},
    // COUNT and COLLECT subqueries give their keys only.
    {"RETURN COUNT { MATCH (n)-[:R]->(m:M {k: 1}) RETURN m.p }", {}, {}, {"k", "p"}},
    {"RETURN COLLECT { MATCH (m:M) WHERE m.w RETURN m.p }", {}, {}, {"p", "w"}},
    // A WITH ends a part: its items, ORDER BY and WHERE are left out, the parts after it not.
    {"MATCH (a:A) WITH a.x AS x ORDER BY a.o WHERE a.w MATCH (b:B) WHERE b.y RETURN b.z",
     {"A", "B"},
     {},
     {"y", "z"}},
    {"MATCH (a:A) WITH a CREATE (c:C {k: 1}) WITH c RETURN c.z", {"A", "C"}, {}, {"k", "z"}},
    // What the walk does not look into.
    {"MATCH (n) RETURN n ORDER BY n.o SKIP n.s LIMIT n.l", {}, {}, {}},
    {"MATCH (n) SET n.a = 1 REMOVE n.b, n:Old DELETE n.c", {}, {}, {}},
    {"UNWIND [n.u] AS x CALL db.labels() YIELD label RETURN label", {}, {}, {}},
    {"CALL db.p(n.a, {k: n.b}) YIELD v RETURN v", {}, {}, {}},
    {"MATCH (n) FOREACH (x IN [1] | CREATE (:F {f: x}))", {}, {}, {}},
    {"MATCH (n) RETURN reduce(s = n.i, x IN n.l | s + x.v)", {}, {}, {}},
    {"MATCH (n) WHERE EXISTS { (n)-[:ER]->(:EM {ek: 1}) } RETURN n", {}, {}, {}},
    {"MATCH (n) RETURN length(shortestPath((n)-[:SR*]-(m:SM {sk: 1})))", {}, {}, {}},
    // Expressions are entered through every other form.
    {"MATCH (n) RETURN [n.l, {mk: n.mv}], n.s[n.i], n.t[n.f..n.g], n.a.b",
     {},
     {},
     {"a", "b", "f", "g", "i", "l", "mv", "s", "t"}},
    {"MATCH (n) RETURN CASE n.o WHEN n.w THEN n.t END, [x IN n.l WHERE x.w | x.p]",
     {},
     {},
     {"l", "o", "p", "t", "w"}},
    {"MATCH (n) RETURN [(n)-[:PR]->(m:PM {pk: 1}) WHERE m.w | m.p]", {}, {}, {"p", "w"}},
    // Sorted by bytes, each name once.
    {"MATCH (n:B:B), (m:a)-[:S|R|S]->(o:A), (p:`B`) RETURN n.z, n.Z, n.z",
     {"A", "B", "`B`", "a"},
     {"R", "S"},
     {"Z", "z"}},
    {"RETURN 1", {}, {}, {}},
};

class Collected : public ::testing::TestWithParam<InfoCase> {};

TEST_P(Collected, NamesOfTheQuery) {
    const InfoCase& c = GetParam();
    const QueryInfo info = query_info(c.query);
    EXPECT_TRUE(info.is_valid);
    EXPECT_EQ(info.errors, Names{});
    EXPECT_EQ(info.labels_used, c.labels);
    EXPECT_EQ(info.rel_types_used, c.types);
    EXPECT_EQ(info.properties_used, c.keys);
}

INSTANTIATE_TEST_SUITE_P(Queries, Collected, ::testing::ValuesIn(kCases),
                         testing_support::ByContent());

TEST(QueryInfo, AFailedParseGivesItsErrorAndNoNames) {
    const QueryInfo info = query_info("MATCH (n:A");
    EXPECT_FALSE(info.is_valid);
    ASSERT_EQ(info.errors.size(), 1u);
    EXPECT_EQ(info.errors[0].rfind("Parse error: ", 0), 0u) << info.errors[0];
    EXPECT_TRUE(info.labels_used.empty() && info.rel_types_used.empty() &&
                info.properties_used.empty());
}

// Chains have no textual nesting: the walk over them must not grow the stack.
TEST(QueryInfo, LongChainsFitASmallStack) {
    const int n = 100'000;
    std::string keys = "MATCH (n) RETURN n", sums = "MATCH (n) RETURN 1";
    for (int i = 0; i < n; ++i) keys += ".k", sums += " + n.v";
    testing::run_with_stack(testing::kOneMiB, [&] {
        EXPECT_EQ(query_info(keys).properties_used, Names{"k"});
        EXPECT_EQ(query_info(sums).properties_used, Names{"v"});
    });
}

// Subqueries nest the walk itself; where the stack runs out it stops with the
// builder's error and no names.
TEST(QueryInfo, TheWalkStopsInOrderWhereTheStackRunsLow) {
    std::string query;
    for (int i = 0; i < 100; ++i) query += "CALL { MATCH (n:A) ";
    query += "RETURN n.k AS n";
    for (int i = 0; i < 100; ++i) query += " } ";
    query += "RETURN n";
    const Statement statement = testing::built(query);
    EXPECT_EQ(query_info(statement).labels_used, Names{"A"});
    QueryInfo stopped;
    testing::run_with_stack(kStackMargin + (std::size_t{16} << 10),
                            [&] { stopped = query_info(statement); });
    EXPECT_FALSE(stopped.is_valid);
    EXPECT_EQ(stopped.errors, Names{"Parse error: query nests too deeply for this thread's stack"});
    EXPECT_TRUE(stopped.labels_used.empty() && stopped.properties_used.empty());
}

}  // namespace
}  // namespace tarnwick
