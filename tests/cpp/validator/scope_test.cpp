// Variable binding and scopes: parts, WITH, UNION, subqueries, FOREACH and comprehensions.
#include <gtest/gtest.h>

#include "fixture.h"
#include "support/case_names.h"

namespace tarnwick {
namespace {

using testing_support::Finding;
using testing_support::findings;
using testing_support::QueryCase;

Finding unbound(const std::string& name) {
    return {"E501", "Variable '" + name + "' is not bound in this scope"};
}

Finding on_var(const std::string& key, const std::string& var, const std::string& label,
               const std::string& suffix = "") {
    return {"E303", "Unknown property '" + key + "' on variable '" + var +
                        "' with label :" + label + suffix};
}

const Finding kScan = {"W201",
                       "MATCH contains an unlabeled node with no WHERE clause; this will scan all "
                       "nodes in the graph"};

class ScopeTest : public testing::TestWithParam<QueryCase> {};

TEST_P(ScopeTest, RaisesExactlyTheseFindings) {
    EXPECT_EQ(findings(GetParam().query), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, ScopeTest,
    testing::Values(
        // Labels of later patterns accumulate; both are tested.
        QueryCase{"MATCH (n:Person) MATCH (n:Robot) RETURN n.qqqqqqqq",
                  {on_var("qqqqqqqq", "n", "Person"), on_var("qqqqqqqq", "n", "Robot")}},
        // Every clause of a part binds before any check runs.
        QueryCase{"MATCH (n) WHERE m.age > 3 MATCH (m) RETURN n", {kScan}},
        QueryCase{"MATCH (n:Person) UNWIND [1, 2] AS n RETURN n.name", {}},
        QueryCase{"MATCH p = (a:Person)-[r:KNOWS]->(b) RETURN p, r, b, a.nme",
                  {kScan, on_var("nme", "a", "Person", ", did you mean .name?")}},
        QueryCase{"CALL db.labels() YIELD label RETURN label", {}},
        QueryCase{"CALL db.labels() YIELD label AS l RETURN l, label", {unbound("label")}},
        QueryCase{"MATCH (n:Person) RETURN n.name AS name ORDER BY n.age", {}},
        // A RETURN's ORDER BY also sees that RETURN's aliases, standing for the projection.
        QueryCase{"MATCH (n:Person) RETURN n.name AS nm ORDER BY nm, n.age", {}},
        QueryCase{"MATCH (n:Person) RETURN n AS p ORDER BY p.nme",
                  {on_var("nme", "p", "Person", ", did you mean .name?")}},
        QueryCase{"MATCH (n:Person) RETURN n.name AS nm SKIP 1 LIMIT 2", {}}),
    testing_support::ByContent());

INSTANTIATE_TEST_SUITE_P(
    With, ScopeTest,
    testing::Values(QueryCase{"MATCH (a:Person) WITH a AS x RETURN x.nme",
                              {on_var("nme", "x", "Person", ", did you mean .name?")}},
                    QueryCase{"MATCH (a:Person) WITH a.name AS name RETURN a", {unbound("a")}},
                    QueryCase{"MATCH (a) WITH count(*) RETURN a", {kScan, unbound("a")}},
                    QueryCase{"MATCH (a:Person) WITH * RETURN a.name", {}},
                    // WITH items are checked before the projection, ORDER BY and WHERE over it and
                    // what was bound before; the next clause sees the projection only.
                    QueryCase{"MATCH (n:Person) WITH n.name AS nm ORDER BY n.age WHERE nm = n.name "
                              "RETURN nm, n",
                              {unbound("n")}},
                    QueryCase{
                        "MATCH (a:Person) WITH a MATCH (a)-[:KNOWS]->(b:Person) WITH b RETURN a, b",
                        {kScan, unbound("a")}},
                    // A subquery in a grouped WITH's tail sees a hidden variable equal to an item,
                    // a WITH of its own carrying it with its labels.
                    QueryCase{"MATCH (a:Person) WITH DISTINCT a AS x ORDER BY COUNT { MATCH "
                              "(c:Person) WHERE c.age > a.nme RETURN c } RETURN x",
                              {on_var("nme", "a", "Person", ", did you mean .name?")}},
                    QueryCase{"MATCH (a:Person) WITH a AS x, count(*) AS n WHERE COLLECT { MATCH "
                              "(c:Person) WITH c, a AS z RETURN z.nme AS k } <> [] RETURN x, n",
                              {on_var("nme", "z", "Person", ", did you mean .name?")}}),
    testing_support::ByContent());

INSTANTIATE_TEST_SUITE_P(
    Union, ScopeTest,
    testing::Values(QueryCase{"MATCH (n) RETURN n UNION MATCH (m) RETURN n",
                              {kScan, kScan, unbound("n")}},
                    QueryCase{"MATCH (n:Person) RETURN n UNION ALL RETURN 1 AS n UNION RETURN n",
                              {unbound("n")}}),
    testing_support::ByContent());

INSTANTIATE_TEST_SUITE_P(
    Subqueries, ScopeTest,
    testing::Values(
        // CALL { } sees the enclosing scope; afterwards only its RETURN's names are added.
        QueryCase{"MATCH (n:Person) CALL { RETURN n.nme AS x } RETURN x",
                  {on_var("nme", "n", "Person", ", did you mean .name?")}},
        QueryCase{"MATCH (n:Person) CALL { MATCH (m:Movie) RETURN m } RETURN n, m.titel",
                  {on_var("titel", "m", "Movie", ", did you mean .title?")}},
        QueryCase{"MATCH (n:Person) CALL { MATCH (m:Movie) RETURN m.title AS t } RETURN t, m",
                  {unbound("m")}},
        QueryCase{"MATCH (n:Person) CALL { WITH n MATCH (m:Movie) WITH m RETURN m } "
                  "RETURN n.name, m",
                  {}},
        QueryCase{"MATCH (n:Person) CALL { MATCH (m:Movie) RETURN * } RETURN m.title", {}},
        // UNION branches inside a subquery start from the scope the subquery started from.
        QueryCase{"MATCH (n:Person) CALL { RETURN n AS x UNION RETURN n AS x } RETURN x.name", {}},
        QueryCase{"MATCH (n:Person) RETURN COUNT { MATCH (n)-[:KNOWS]->(m) RETURN m UNION "
                  "MATCH (n)<-[:KNOWS]-(m) RETURN m } AS c",
                  {kScan, kScan}},
        QueryCase{"MATCH (n:Person) RETURN COLLECT { MATCH (n)-[:KNOWS]->(m:Person) RETURN m.nme "
                  "} AS c, m",
                  {kScan, on_var("nme", "m", "Person", ", did you mean .name?"), unbound("m")}},
        QueryCase{"MATCH (n:Person) WHERE EXISTS { (n)-[:KNOWS]->(m:Persn) } RETURN n, m",
                  {{"E201", "Unknown node label: :Persn, did you mean :Person?"}, unbound("m")}},
        // A name its RETURN projects twice is bound as the later item.
        QueryCase{
            "CALL { MATCH (a:Person)-[:ACTED_IN]->(m:Movie) RETURN a AS x, m AS x } RETURN x.titel",
            {{"E502", "Duplicate projection name 'x' in RETURN/WITH"},
             on_var("titel", "x", "Movie", ", did you mean .title?")}}),
    testing_support::ByContent());

INSTANTIATE_TEST_SUITE_P(
    Comprehensions, ScopeTest,
    testing::Values(QueryCase{"RETURN [x IN [1, 2] WHERE x > 1 | x * 2], x", {unbound("x")}},
                    QueryCase{"MATCH (n:Person) RETURN [n IN [1, 2] | n.nme]",
                              {on_var("nme", "n", "Person", ", did you mean .name?")}},
                    QueryCase{"RETURN all(x IN [1] WHERE x > y), any(x IN [x] WHERE true)",
                              {unbound("y"), unbound("x")}},
                    QueryCase{"RETURN reduce(acc = 0, x IN [1, 2] | acc + x)", {}},
                    QueryCase{"RETURN reduce(acc = 0, x IN acc | x)", {unbound("acc")}},
                    QueryCase{
                        "RETURN [(a:Person)-[:KNOWS]->(b:Person) | b.nme], a",
                        {on_var("nme", "b", "Person", ", did you mean .name?"), unbound("a")}},
                    QueryCase{"RETURN shortestPath((a:Persn)-[:KNOWS*]-(b))",
                              {{"E201", "Unknown node label: :Persn, did you mean :Person?"}}}),
    testing_support::ByContent());

INSTANTIATE_TEST_SUITE_P(
    Foreach, ScopeTest,
    testing::Values(
        QueryCase{"MATCH (n:Person) FOREACH (x IN [1, 2] | SET n.nme = x)",
                  {on_var("nme", "n", "Person", ", did you mean .name?")}},
        QueryCase{"MATCH (n:Person) FOREACH (x IN [1] | SET n.name = x) RETURN x", {unbound("x")}},
        // What the body creates is bound for the body's other clauses, and only there.
        QueryCase{"MATCH (n:Person) FOREACH (x IN [1, 2] | CREATE (m:Movie) SET m.titl = x)",
                  {on_var("titl", "m", "Movie", ", did you mean .title?")}},
        // The whole body is bound before it is checked, as a query part is.
        QueryCase{"MATCH (n:Person) FOREACH (x IN [1] | SET m.titl = x MERGE (m:Movie))",
                  {on_var("titl", "m", "Movie", ", did you mean .title?")}},
        QueryCase{"MATCH (n:Person) FOREACH (x IN [1] | MERGE (m:Movie) "
                  "FOREACH (y IN [x] | SET m.title = y)) RETURN m",
                  {unbound("m")}}),
    testing_support::ByContent());

INSTANTIATE_TEST_SUITE_P(
    SetAndRemove, ScopeTest,
    testing::Values(
        // The variable of a property item must be bound.
        QueryCase{"MATCH (n) SET m.x = 1", {kScan, unbound("m")}},
        QueryCase{"MATCH (n) REMOVE m.x", {kScan, unbound("m")}},
        QueryCase{"MATCH (n) SET m.x = k", {kScan, unbound("m"), unbound("k")}},
        // Every item's variable must be bound, whatever the item, in item order and before the
        // item's other findings.
        QueryCase{"MATCH (n:Person) SET m = {}, m += {}, m:Person REMOVE m:Person",
                  {unbound("m"), unbound("m"), unbound("m"), unbound("m")}},
        QueryCase{"MATCH (n:Person) SET n = {}, n += {}, n:Person REMOVE n:Person", {}},
        QueryCase{"MATCH (a) SET n:Person, m.name = 1, k = {}, j += {} REMOVE q.name, r:Person",
                  {kScan, unbound("n"), unbound("m"), unbound("k"), unbound("j"), unbound("q"),
                   unbound("r")}},
        QueryCase{"MATCH (a) SET n = k, j += {x: sum(1)}, m:Persn REMOVE r:Persn",
                  {kScan,
                   unbound("n"),
                   unbound("k"),
                   unbound("j"),
                   {"E602",
                    "Aggregate function not allowed in SET context; aggregates are only valid "
                    "in RETURN, WITH, or ORDER BY"},
                   unbound("m"),
                   {"E202", "Unknown node label in SET: :Persn, did you mean :Person?"},
                   unbound("r"),
                   {"E203", "Unknown node label in REMOVE: :Persn, did you mean :Person?"}}}),
    testing_support::ByContent());

// A name the schema has both as a label and as a relationship type is read the way the
// variable was bound.
TEST(ScopeKindTest, PropertiesCheckedByHowTheVariableWasBound) {
    Schema schema;
    schema.set_node("LINK", PropertySet{"url"});
    schema.set_node("Person", PropertySet{"name"});
    schema.set_relationship("LINK", "Person", "Person", PropertySet{"weight"});
    EXPECT_EQ(findings("MATCH (:Person)-[r:LINK]->(:Person) RETURN r.weight", schema),
              std::vector<Finding>{});
    EXPECT_EQ(findings("MATCH (:Person)-[r:LINK]->(:Person) RETURN r.url", schema),
              (std::vector<Finding>{{"E304",
                                     "Unknown property 'url' on variable 'r' with "
                                     "relationship type :LINK"}}));
    EXPECT_EQ(findings("MATCH (n:LINK) RETURN n.weight, n.url", schema),
              (std::vector<Finding>{
                  {"E303", "Unknown property 'weight' on variable 'n' with label :LINK"}}));
}

// With [:A|B] a relationship has one of the types: keys and endpoints are wrong only when no
// known type allows them.
INSTANTIATE_TEST_SUITE_P(
    MultipleTypes, ScopeTest,
    testing::Values(
        QueryCase{"MATCH (a:Person)-[:ACTED_IN|KNOWS]->(b:Person) RETURN a", {}},
        // No type fits: the first type's findings, as if it stood alone.
        QueryCase{"MATCH (a:Movie)-[:ACTED_IN|KNOWS]->(b:Person) RETURN a",
                  {{"E401",
                    "Relationship :ACTED_IN expects source label :Person, but node has "
                    "label(s): :Movie"},
                   {"E401",
                    "Relationship :ACTED_IN expects target label :Movie, but node has "
                    "label(s): :Person"}}},
        QueryCase{"MATCH (a:Person)-[:KNOWS|ACTED_IN]->(b:Robot) RETURN a",
                  {{"E401",
                    "Relationship :KNOWS expects target label :Person, but node has "
                    "label(s): :Robot"}}},
        QueryCase{"MATCH (a:Person)-[r:ACTED_IN|KNOWS {role: 'x'}]->(b:Movie) RETURN r.role", {}},
        QueryCase{"MATCH (a:Person)-[r:KNOWS|ACTED_IN {rol: 'x'}]->(b:Movie) RETURN r.rol",
                  {{"E302",
                    "Unknown property 'rol' for relationship type :ACTED_IN, did you mean "
                    ".role?"},
                   {"E304",
                    "Unknown property 'rol' on variable 'r' with relationship type "
                    ":ACTED_IN, did you mean .role?"}}},
        // Unknown types raise E211 in place; the known ones are checked together.
        QueryCase{"MATCH (a:Movie)-[:ACTD|ACTED_IN|KNOWS]->(b:Person) RETURN a",
                  {{"E211", "Unknown relationship type: :ACTD"},
                   {"E401",
                    "Relationship :ACTED_IN expects source label :Person, but node has "
                    "label(s): :Movie"},
                   {"E401",
                    "Relationship :ACTED_IN expects target label :Movie, but node has "
                    "label(s): :Person"}}},
        QueryCase{"MATCH (a:Movie)-[:ACTED_IN|ACTD]->(b:Person) RETURN a",
                  {{"E401",
                    "Relationship :ACTED_IN expects source label :Person, but node has "
                    "label(s): :Movie"},
                   {"E401",
                    "Relationship :ACTED_IN expects target label :Movie, but node has "
                    "label(s): :Person"},
                   {"E211", "Unknown relationship type: :ACTD"}}}),
    testing_support::ByContent());

// The movie schema with two types of opposite directions: DIRECTED from Person to Movie and
// INSPIRED from Movie to Person.
const Schema& two_way_schema() {
    static const Schema schema = [] {
        Schema s = testing_support::people_movies_robots();
        s.set_relationship("DIRECTED", "Person", "Movie", PropertySet{});
        s.set_relationship("INSPIRED", "Movie", "Person", PropertySet{});
        return s;
    }();
    return schema;
}

Finding wrong_end(const std::string& type, const std::string& end, const std::string& expected,
                  const std::string& labels) {
    return {"E401", "Relationship :" + type + " expects " + end + " label :" + expected +
                        ", but node has label(s): " + labels};
}

// A relationship of [:A|B] has one of the types, which must fit it whole: both ends, and then
// the keys of its map. Each end fitting some type is not enough.
class FittingTypeTest : public testing::TestWithParam<QueryCase> {};

TEST_P(FittingTypeTest, RaisesExactlyTheseFindings) {
    EXPECT_EQ(findings(GetParam().query, two_way_schema()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, FittingTypeTest,
    testing::Values(QueryCase{"MATCH (x:Person)-[:DIRECTED|INSPIRED]->(y:Person) RETURN x",
                              {wrong_end("DIRECTED", "target", "Movie", ":Person")}},
                    QueryCase{"MATCH (y:Person)<-[:DIRECTED|INSPIRED]-(x:Person) RETURN x",
                              {wrong_end("DIRECTED", "target", "Movie", ":Person")}},
                    QueryCase{"MATCH (x:Movie)-[:DIRECTED|INSPIRED]->(y:Movie) RETURN x",
                              {wrong_end("DIRECTED", "source", "Person", ":Movie")}},
                    QueryCase{"MATCH (y:Movie)<-[:DIRECTED|INSPIRED]-(x:Movie) RETURN x",
                              {wrong_end("DIRECTED", "source", "Person", ":Movie")}},
                    QueryCase{"MATCH (x:Person)-[:INSPIRED|DIRECTED]->(y:Person) RETURN x",
                              {wrong_end("INSPIRED", "source", "Movie", ":Person")}},
                    QueryCase{"MATCH (a:Movie)-[:ACTED_IN|KNOWS]->(b:Movie) RETURN a",
                              {wrong_end("ACTED_IN", "source", "Person", ":Movie")}},
                    QueryCase{"MATCH (x:Person)-[:DIRECTED|ZZZZ|INSPIRED]->(y:Person) RETURN x",
                              {wrong_end("DIRECTED", "target", "Movie", ":Person"),
                               {"E211", "Unknown relationship type: :ZZZZ"}}},
                    // One type fits both ends.
                    QueryCase{"MATCH (x:Person)-[:DIRECTED|INSPIRED]->(y:Movie) RETURN x", {}},
                    QueryCase{"MATCH (x:Movie)-[:DIRECTED|INSPIRED]->(y:Person) RETURN x", {}},
                    QueryCase{"MATCH (x:Person)<-[:DIRECTED|INSPIRED]-(y:Movie) RETURN x", {}},
                    QueryCase{"MATCH (x:Person)-[:DIRECTED|INSPIRED]-(y:Person) RETURN x", {}}),
    testing_support::ByContent());

INSTANTIATE_TEST_SUITE_P(
    Keys, FittingTypeTest,
    testing::Values(
        // Tested against the fitting types only.
        QueryCase{"MATCH (a:Person)-[:KNOWS|ACTED_IN {role: 'x'}]->(b:Person) RETURN a",
                  {{"E302", "Unknown property 'role' for relationship type :KNOWS"}}},
        QueryCase{"MATCH (b:Person)<-[:KNOWS|ACTED_IN {role: 'x'}]-(a:Person) RETURN a",
                  {{"E302", "Unknown property 'role' for relationship type :KNOWS"}}},
        QueryCase{"MATCH (a:Person)-[:KNOWS|ACTED_IN {rol: 'x'}]->(b:Person) RETURN a",
                  {{"E302", "Unknown property 'rol' for relationship type :KNOWS"}}},
        QueryCase{"MATCH (m:Movie)<-[:KNOWS|ACTED_IN {role: 'x'}]-(a:Person) RETURN a", {}},
        QueryCase{"MATCH (a:Person)-[:KNOWS|ACTED_IN {role: 'x'}]-(b:Person) RETURN a", {}},
        // No type fits either end: the one lacking the fewest keys stands, as if alone.
        QueryCase{"MATCH (a:Movie)-[:KNOWS|ACTED_IN {role: 'x', rol: 1}]->(b:Movie) RETURN a",
                  {{"E302",
                    "Unknown property 'rol' for relationship type :ACTED_IN, did you mean "
                    ".role?"},
                   wrong_end("ACTED_IN", "source", "Person", ":Movie")}},
        // One type fits everything, whatever the others.
        QueryCase{"MATCH (a:Person)-[:INSPIRED|KNOWS|ACTED_IN {role: 'x'}]->(m:Movie) RETURN a",
                  {}},
        QueryCase{"MATCH (m:Movie)<-[:INSPIRED|ZZZZ|ACTED_IN {role: 'x'}]-(a:Person) RETURN a",
                  {{"E211", "Unknown relationship type: :ZZZZ"}}}),
    testing_support::ByContent());

// A WITH's ORDER BY, SKIP, LIMIT and WHERE see the projected names over what was bound before.
// After a WITH that aggregates or is DISTINCT, what was bound before shows only inside a copy
// of one of its items. Each case has a mirror: the clause after the WITH sees the projection
// only.
INSTANTIATE_TEST_SUITE_P(
    WithOrderAndWhere, ScopeTest,
    testing::Values(
        QueryCase{"MATCH (a:Person) OPTIONAL MATCH (a)-[r:KNOWS]->(c:Person) WITH c "
                  "WHERE r IS NULL RETURN c.name",
                  {kScan}},
        QueryCase{"MATCH (a:Person) OPTIONAL MATCH (a)-[r:KNOWS]->(c:Person) WITH c "
                  "WHERE r IS NULL RETURN c.name, r",
                  {kScan, unbound("r")}},
        QueryCase{"MATCH (a:Person) WITH a.name AS name ORDER BY a.age RETURN name", {}},
        QueryCase{"MATCH (a:Person) WITH a.name AS name ORDER BY a.age RETURN name, a",
                  {unbound("a")}},
        QueryCase{"MATCH (a:Person) WITH a.name AS name, count(*) AS cnt ORDER BY a.name "
                  "RETURN name, cnt",
                  {}},
        QueryCase{"MATCH (a:Person) WITH a.name AS name, count(*) AS cnt ORDER BY a.name "
                  "RETURN name, a.name",
                  {unbound("a")}},
        QueryCase{"MATCH (p:Person) WITH avg(p.age) AS avgAge ORDER BY avg(p.age) RETURN avgAge",
                  {}},
        QueryCase{"MATCH (p:Person) WITH avg(p.age) AS avgAge ORDER BY avg(p.age) "
                  "RETURN avg(p.age)",
                  {unbound("p")}},
        // A grouping item inside a larger sort key.
        QueryCase{"MATCH (a:Person) WITH a.name AS name, count(*) AS cnt "
                  "ORDER BY a.name + 'C' RETURN name",
                  {}},
        // Not one of the items: a database rejects these.
        QueryCase{"MATCH (a:Person) WITH a.name AS nm, count(*) AS c ORDER BY a.age RETURN nm",
                  {unbound("a")}},
        QueryCase{"MATCH (a:Person)-[r:KNOWS]->(m:Person) WITH m, collect(r) AS rs "
                  "ORDER BY size(r.x) RETURN m",
                  {unbound("r")}},
        QueryCase{"MATCH (a:Person) WITH DISTINCT a.name AS nm ORDER BY a.age RETURN nm",
                  {unbound("a")}},
        QueryCase{"MATCH (a:Person) WITH DISTINCT a.name AS nm ORDER BY a.name RETURN nm", {}},
        QueryCase{"MATCH (a:Person) WITH a.name AS nm, count(*) AS c WHERE c > 1 AND a.age > 3 "
                  "RETURN nm",
                  {unbound("a")}},
        // SKIP and LIMIT alike; what shows keeps its labels or types.
        QueryCase{"MATCH (a:Person)-[r:KNOWS]->(b:Person) WITH a SKIP size(r.x) RETURN a",
                  {{"E304", "Unknown property 'x' on variable 'r' with relationship type :KNOWS"}}},
        QueryCase{"MATCH (a:Person)-[r:KNOWS]->(b:Person) WITH a, count(*) AS c "
                  "LIMIT size(r.x) RETURN a",
                  {unbound("r")}},
        QueryCase{"MATCH (a:Person) WITH a.name AS nm WHERE a.nme = 'x' RETURN nm",
                  {on_var("nme", "a", "Person", ", did you mean .name?")}},
        // A variable equal to an item counts as bound, and so are its keys checked.
        QueryCase{"MATCH (a:Person) WITH DISTINCT a AS x ORDER BY a.nme RETURN x",
                  {on_var("nme", "a", "Person", ", did you mean .name?")}},
        QueryCase{"MATCH (a:Person)-[r:KNOWS]->(b:Person) WITH r AS y, count(*) AS c "
                  "WHERE r.x = 1 RETURN y",
                  {{"E304", "Unknown property 'x' on variable 'r' with relationship type :KNOWS"}}},
        // A projected name shadows the variable of the same name, with the projection's labels.
        QueryCase{"MATCH (a:Person)-[:ACTED_IN]->(m:Movie) WITH m AS a ORDER BY a.titel RETURN a",
                  {on_var("titel", "a", "Movie", ", did you mean .title?")}},
        QueryCase{"MATCH (a:Person) WITH a.name AS a ORDER BY a.nme RETURN a", {}},
        // A subquery in a grouped sort key sees the projection, not what the WITH hid.
        QueryCase{"MATCH (a:Person)-[:KNOWS]->(b:Person) WITH a, count(*) AS c "
                  "ORDER BY COUNT { MATCH (x:Person) WHERE x.name = b.name RETURN x } RETURN a",
                  {unbound("b")}}),
    testing_support::ByContent());

// A name returned by the branches of a UNION inside CALL { } keeps its labels or types only
// when every branch binds it the same way; otherwise its properties go unchecked.
INSTANTIATE_TEST_SUITE_P(
    UnionInCall, ScopeTest,
    testing::Values(
        QueryCase{"CALL { MATCH (a:Person) RETURN a UNION MATCH (a:Movie) RETURN a } "
                  "RETURN a.title",
                  {}},
        QueryCase{"CALL { MATCH (a:Person) RETURN a UNION ALL MATCH (a:Person) RETURN a UNION ALL "
                  "MATCH (a:Movie) RETURN a } RETURN a.title",
                  {}},
        QueryCase{"CALL { MATCH (a:Person) RETURN a UNION MATCH ()-[a:KNOWS]->() RETURN a } "
                  "RETURN a.name",
                  {kScan}},
        QueryCase{"CALL { MATCH ()-[r:KNOWS]->() RETURN r UNION MATCH ()-[r:ACTED_IN]->() "
                  "RETURN r } RETURN r.role",
                  {kScan, kScan}},
        QueryCase{"CALL { MATCH (a:Person) RETURN a UNION UNWIND [1] AS a RETURN a } "
                  "RETURN a.title",
                  {}},
        // The same labels in every branch, in any order: kept.
        QueryCase{"CALL { MATCH (a:Person) RETURN a UNION MATCH (a:Person) RETURN a } "
                  "RETURN a.title",
                  {on_var("title", "a", "Person")}},
        QueryCase{"CALL { MATCH (a:Person:Robot) RETURN a UNION MATCH (a:Robot:Person) RETURN a } "
                  "RETURN a.title",
                  {on_var("title", "a", "Person"), on_var("title", "a", "Robot")}},
        // RETURN * returns what was bound before the CALL as it was.
        QueryCase{"MATCH (a:Person) CALL { MATCH (b:Movie) RETURN * } RETURN b.titel, a.nme",
                  {on_var("titel", "b", "Movie", ", did you mean .title?"),
                   on_var("nme", "a", "Person", ", did you mean .name?")}},
        QueryCase{"MATCH (a:Person) CALL { RETURN * UNION MATCH (a:Movie) RETURN a } "
                  "RETURN a.title",
                  {}},
        QueryCase{"MATCH (a:Person) CALL { MATCH (a:Person) RETURN a UNION RETURN * } "
                  "RETURN a.nme",
                  {on_var("nme", "a", "Person", ", did you mean .name?")}},
        QueryCase{"MATCH (a:Person) CALL { RETURN * UNION RETURN 1 AS x } RETURN a.nme, x", {}},
        QueryCase{"MATCH (a:Person) CALL { WITH 1 AS x RETURN * UNION RETURN * } RETURN a.nme, x",
                  {}}),
    testing_support::ByContent());

// With several types, an unknown key is reported against the first known type that offers a
// suggestion, else the first known type.
INSTANTIATE_TEST_SUITE_P(
    UnknownKeyOfSeveralTypes, ScopeTest,
    testing::Values(
        QueryCase{"MATCH (a:Person)-[r:KNOWS|ACTED_IN {rol: 1}]->(b:Movie) RETURN a",
                  {{"E302",
                    "Unknown property 'rol' for relationship type :ACTED_IN, did you mean "
                    ".role?"}}},
        // Among the types that fit the ends: here ACTED_IN alone.
        QueryCase{"MATCH (a:Person)-[r:KNOWS|ACTED_IN {zzzzzz: 1}]->(b:Movie) RETURN a",
                  {{"E302", "Unknown property 'zzzzzz' for relationship type :ACTED_IN"}}},
        QueryCase{"MATCH (a:Person)-[r:KNOWS|ACTED_IN {zzzzzz: 1}]->(b) RETURN a",
                  {{"E302", "Unknown property 'zzzzzz' for relationship type :KNOWS"}, kScan}},
        // Through a variable: the first type whose keys offer a suggestion, else the first.
        QueryCase{"MATCH (a:Person)-[r:KNOWS|ACTED_IN]->(b) RETURN r.rol, r.zzzzzz",
                  {kScan,
                   {"E304",
                    "Unknown property 'rol' on variable 'r' with relationship type :ACTED_IN, "
                    "did you mean .role?"},
                   {"E304",
                    "Unknown property 'zzzzzz' on variable 'r' with relationship type "
                    ":KNOWS"}}},
        QueryCase{"MATCH ()-[r:KNOWS]->() MATCH ()-[r:ACTED_IN]->() SET r.rol = 1",
                  {kScan,
                   kScan,
                   {"E304",
                    "Unknown property 'rol' on variable 'r' with relationship type :ACTED_IN, "
                    "did you mean .role?"}}},
        QueryCase{"MATCH (a:Person)-[r:ACTD|KNOWS|ACTED_IN {rol: 1}]->(b:Movie) RETURN a",
                  {{"E211", "Unknown relationship type: :ACTD"},
                   {"E302",
                    "Unknown property 'rol' for relationship type :ACTED_IN, did you mean "
                    ".role?"}}}),
    testing_support::ByContent());

}  // namespace
}  // namespace tarnwick
