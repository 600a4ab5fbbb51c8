// The corrected query: the names that raised a diagnostic, each replaced in place, and every
// other place of the same name in the same role with the same meaning.
#include "validator/correction.h"

#include <gtest/gtest.h>

#include <variant>

#include "fixture.h"
#include "parser/syntax/parse_entries.h"
#include "support/case_names.h"

namespace tarnwick {
namespace {

using testing_support::people_movies_robots;

struct FixCase {
    std::string query;
    std::optional<std::string> fixed;
};

std::ostream& operator<<(std::ostream& out, const FixCase& c) { return out << c.query; }

class CorrectionTest : public testing::TestWithParam<FixCase> {};

TEST_P(CorrectionTest, FixedQuery) {
    ValidationResult r = validate_query(GetParam().query, people_movies_robots());
    EXPECT_EQ(r.fixed_query, GetParam().fixed);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CorrectionTest,
    testing::Values(
        FixCase{"MATCH (n:Persn) RETURN n", "MATCH (n:Person) RETURN n"},
        // Two diagnostics, two places.
        FixCase{"MATCH (a:Persn), (b:Persn) RETURN a, b",
                "MATCH (a:Person), (b:Person) RETURN a, b"},
        // A string literal and a comment holding the name stay as written.
        FixCase{"MATCH (n:Person) WHERE n.nam = 'nam' RETURN n",
                "MATCH (n:Person) WHERE n.name = 'nam' RETURN n"},
        FixCase{"MATCH (n:Persn) // Persn\nRETURN n /* :Persn */",
                "MATCH (n:Person) // Persn\nRETURN n /* :Persn */"},
        // Each name is replaced once, never inside a longer or an already fixed name.
        FixCase{"MATCH (a:Pers), (b:Persn) RETURN a, b",
                "MATCH (a:Person), (b:Person) RETURN a, b"},
        FixCase{"MATCH (n:Person) WHERE n.e = 1 RETURN n",
                "MATCH (n:Person) WHERE n.age = 1 RETURN n"},
        // Forms the text search missed: a blank after the colon, a type after a bar.
        FixCase{"MATCH (a: Persn)-[:KNOWS|ACTD_IN]->(b) RETURN a",
                "MATCH (a: Person)-[:KNOWS|ACTED_IN]->(b) RETURN a"},
        FixCase{"MATCH (n:`Persn`) RETURN n", "MATCH (n:Person) RETURN n"},
        FixCase{"MATCH (n:Person) SET n:Robt REMOVE n:Movi SET n.nme = 1",
                "MATCH (n:Person) SET n:Robot REMOVE n:Movie SET n.name = 1"},
        FixCase{"MATCH (m:Movie)<-[r:ACTED_IN {rol: 1}]-(p:Person) RETURN r.rol, p.nme.nme",
                "MATCH (m:Movie)<-[r:ACTED_IN {role: 1}]-(p:Person) RETURN r.role, p.name.nme"},
        // With several types the key is fixed from the type that has a close one.
        FixCase{"MATCH (a:Person)-[r:KNOWS|ACTED_IN {rol: 1}]->(b) RETURN a",
                "MATCH (a:Person)-[r:KNOWS|ACTED_IN {role: 1}]->(b) RETURN a"},
        // A key written twice in one map is one entry, and both places are fixed.
        FixCase{"CREATE (n:Person {nme: 1, nme: 2})", "CREATE (n:Person {name: 1, name: 2})"},
        // Unicode: the name's bytes are replaced whatever surrounds them.
        FixCase{"MATCH (n:Person {NAME: 'ü'}) WHERE n.name = 'ü' RETURN n.`AGE`",
                "MATCH (n:Person {name: 'ü'}) WHERE n.name = 'ü' RETURN n.age"}),
    testing_support::ByContent());

// Names in every kind of place, with others of the same kind before and after them, so that a
// place taken from the wrong occurrence would show.
INSTANTIATE_TEST_SUITE_P(
    Places, CorrectionTest,
    testing::Values(
        FixCase{"MATCH (n:Person) WITH {b: n.nme, a: n.agee} AS m, n RETURN m, n.nme",
                "MATCH (n:Person) WITH {b: n.name, a: n.age} AS m, n RETURN m, n.name"},
        FixCase{"UNWIND [1] AS x MATCH (n:Person {name: x.nme}) RETURN x.nme, n.nme",
                "UNWIND [1] AS x MATCH (n:Person {name: x.nme}) RETURN x.nme, n.name"},
        FixCase{"MERGE (n:Person) ON CREATE SET n.nme = 1 ON MATCH SET n.x = n.y "
                "SET n.nme = n.agee",
                "MERGE (n:Person) ON CREATE SET n.name = 1 ON MATCH SET n.x = n.y "
                "SET n.name = n.age"},
        FixCase{"MATCH (n:Persn) RETURN [(n)-[:KNOWS]->(m:Person {nme: n.nme}) | m.nme], "
                "COUNT { MATCH (k:Movie) RETURN k.titl } AS c",
                "MATCH (n:Person) RETURN [(n)-[:KNOWS]->(m:Person {name: n.nme}) | m.name], "
                "COUNT { MATCH (k:Movie) RETURN k.title } AS c"},
        FixCase{"MATCH (n:Person) FOREACH (x IN [n.agee] | SET n.nme = x, n:Robt) "
                "REMOVE n.nme RETURN n",
                "MATCH (n:Person) FOREACH (x IN [n.age] | SET n.name = x, n:Robot) "
                "REMOVE n.name RETURN n"},
        FixCase{"MATCH (a:Person) RETURN a.nme UNION MATCH (a:Movie) RETURN a.titl AS nme",
                "MATCH (a:Person) RETURN a.name UNION MATCH (a:Movie) RETURN a.title AS nme"},
        FixCase{"CALL db.x({k: 1}) YIELD v MATCH (n:Person) WHERE n.nme = {q: v} RETURN n",
                "CALL db.x({k: 1}) YIELD v MATCH (n:Person) WHERE n.name = {q: v} RETURN n"},
        FixCase{"MATCH (n:Person)-[r:ACTED_IN {rol: 1}]->(m:Movie {titl: 2}) "
                "RETURN r.rol, m.titl, reduce(s = 0, x IN [n.agee] | s + x)",
                "MATCH (n:Person)-[r:ACTED_IN {role: 1}]->(m:Movie {title: 2}) "
                "RETURN r.role, m.title, reduce(s = 0, x IN [n.age] | s + x)"}),
    testing_support::ByContent());

// A fixed name is replaced wherever it stands in the same role with the same meaning, at places
// no check reads as well; a key read through another binding of the same variable stays.
INSTANTIATE_TEST_SUITE_P(
    SameMeaning, CorrectionTest,
    testing::Values(
        FixCase{"MERGE (p:Person {name: 'Tom'}) ON CREATE SET p.nme = 'Tom' RETURN p.nme",
                "MERGE (p:Person {name: 'Tom'}) ON CREATE SET p.name = 'Tom' RETURN p.name"},
        FixCase{"MATCH (a:Person) MATCH (b:Person {name: a.nme}) WHERE a.nme = 'x' RETURN b",
                "MATCH (a:Person) MATCH (b:Person {name: a.name}) WHERE a.name = 'x' RETURN b"},
        FixCase{"MERGE (p:Person {name: 'Tom'}) ON CREATE SET p:Movi SET p:Movi",
                "MERGE (p:Person {name: 'Tom'}) ON CREATE SET p:Movie SET p:Movie"},
        FixCase{"MATCH (n:Person) CALL db.x(n.nme) YIELD v RETURN {k: n.nme, k: n.age} AS m, n.nme",
                "MATCH (n:Person) CALL db.x(n.name) YIELD v RETURN {k: n.name, k: n.age} AS m, "
                "n.name"},
        FixCase{"MATCH (n:Person)-[r:ACTED_IN {role: n.nme, role: 1}]->(m:Movie {title: r.rol}) "
                "RETURN r.rol, n.nme",
                "MATCH (n:Person)-[r:ACTED_IN {role: n.name, role: 1}]->(m:Movie {title: r.role}) "
                "RETURN r.role, n.name"},
        // The binding carried by a projection and grown by a later pattern is the same one.
        FixCase{"MATCH (n:Person) MERGE (m:Person) ON CREATE SET n.nme = 1 WITH n "
                "MATCH (n:Persn) RETURN n.nme",
                "MATCH (n:Person) MERGE (m:Person) ON CREATE SET n.name = 1 WITH n "
                "MATCH (n:Person) RETURN n.name"},
        // After a WITH that drops it, n is bound anew.
        FixCase{"MATCH (n:Person) MERGE (m:Person) ON CREATE SET n.nme = 1 WITH n.name AS x "
                "MATCH (n:Person) RETURN n.nme",
                "MATCH (n:Person) MERGE (m:Person) ON CREATE SET n.nme = 1 WITH n.name AS x "
                "MATCH (n:Person) RETURN n.name"}),
    testing_support::ByContent());

INSTANTIATE_TEST_SUITE_P(
    Absent, CorrectionTest,
    testing::Values(FixCase{"MATCH (n:Person) RETURN n.name", std::nullopt},
                    FixCase{"MATCH (n) RETURN n", std::nullopt},  // warnings only
                    FixCase{"MATCH (n:Xyzzy) RETURN n", std::nullopt},
                    FixCase{"MATCH (n:Persn {nme: 1}) RETURN x",
                            std::nullopt},  // E501 withholds it all
                    FixCase{"MATCH (n:Person)-[:ACTED_IN]->(m:Person) RETURN n", std::nullopt},
                    FixCase{"MATCH (n RETURN n", std::nullopt}),
    testing_support::ByContent());

// Schema names a query cannot hold bare: reserved words (Match, CONTAINS, end), a name with a
// blank and an empty name; and one spelt with its backticks, which it can.
const Schema& awkward_schema() {
    static const Schema schema = [] {
        Schema s;
        s.set_node("Person", PropertySet{"name", "end"});
        s.set_node("Match", PropertySet{});
        s.set_node("Movie Star", PropertySet{});
        s.set_node("`Film Star`", PropertySet{});
        s.set_node("", PropertySet{});
        s.set_relationship("CONTAINS", "Person", "Person", PropertySet{});
        return s;
    }();
    return schema;
}

class UnwritableTest : public testing::TestWithParam<FixCase> {};

// No correction rather than one that does not parse, while every error keeps its suggestion.
TEST_P(UnwritableTest, FixedQueryParsesOrIsAbsent) {
    ValidationResult r = validate_query(GetParam().query, awkward_schema());
    EXPECT_EQ(r.fixed_query, GetParam().fixed);
    if (r.fixed_query) {
        EXPECT_TRUE(std::holds_alternative<Statement>(parse_for_validation(*r.fixed_query)));
    }
    ASSERT_FALSE(r.errors().empty());
    for (const Diagnostic& d : r.diagnostics) {
        if (d.severity == Severity::Error) {
            EXPECT_TRUE(d.suggestion) << d.message;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, UnwritableTest,
    testing::Values(FixCase{"MATCH (n:Matc) RETURN n", std::nullopt},
                    FixCase{"MATCH (a:Person)-[:CONTAIN]->(b:Person) RETURN a", std::nullopt},
                    FixCase{"MATCH (n:Person {ned: 1}) SET n.ned = 1", std::nullopt},
                    FixCase{"MATCH (n:MovieStar) RETURN n", std::nullopt},
                    FixCase{"MATCH (n:X) RETURN n", std::nullopt},
                    FixCase{"MATCH (n:Person) RETURN n.`nme`AS x", std::nullopt},
                    FixCase{"MATCH (n:Person) RETURN n.`nme` AS x",
                            "MATCH (n:Person) RETURN n.name AS x"},
                    FixCase{"MATCH (n:FilmStar) RETURN n", "MATCH (n:`Film Star`) RETURN n"},
                    FixCase{"MATCH (n:Persn) RETURN n", "MATCH (n:Person) RETURN n"}),
    testing_support::ByContent());

// One place raising two diagnostics with different candidates takes the first one's: a key
// unknown to both labels of a node, with a different candidate for each. Only the replacement
// written there must read as a name.
TEST(CorrectionSiteTest, FirstDiagnosticWinsAPlace) {
    struct Case {
        std::string b_key;  // A has the key name
        std::string query;
        std::string first, second;  // the two replacements, in order
        std::optional<std::string> fixed;
    };
    for (const Case& c : {
             Case{"nam", "MATCH (n:A:B) RETURN n.nme", "name", "nam",
                  "MATCH (n:A:B) RETURN n.name"},
             Case{"end", "MATCH (n:A:B) RETURN n.ned", "name", "end",
                  "MATCH (n:A:B) RETURN n.name"},
             Case{"end", "MATCH (n:B:A) RETURN n.ned", "end", "name", std::nullopt},
         }) {
        Schema schema;
        schema.set_node("A", PropertySet{"name"});
        schema.set_node("B", PropertySet{c.b_key});
        ValidationResult r = validate_query(c.query, schema);
        ASSERT_EQ(r.errors().size(), 2u) << c.query;
        ASSERT_EQ(r.diagnostics.size(), 2u) << c.query;
        ASSERT_TRUE(r.diagnostics[0].suggestion && r.diagnostics[1].suggestion) << c.query;
        EXPECT_EQ(r.diagnostics[0].suggestion->replacement, c.first) << c.query;
        EXPECT_EQ(r.diagnostics[1].suggestion->replacement, c.second) << c.query;
        EXPECT_EQ(r.fixed_query, c.fixed) << c.query;
    }
}

// Whatever the schema's names, the text grows only by what the sites write.
TEST(CorrectionSiteTest, BoundedGrowth) {
    Schema schema;
    schema.set_node("aa", PropertySet{});
    ValidationResult r = validate_query("MATCH (x:a), (y:a)-[:a]->(z:a) RETURN 'a:a'", schema);
    // :a as a relationship type has no candidate, so nothing is fixed at all.
    EXPECT_FALSE(r.fixed_query);
    r = validate_query("MATCH (x:a), (y:a) RETURN 'a:a'", schema);
    EXPECT_EQ(r.fixed_query, "MATCH (x:aa), (y:aa) RETURN 'a:a'");
}

}  // namespace
}  // namespace tarnwick
