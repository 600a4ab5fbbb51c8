// Every diagnostic code: exact messages, severities, suggestions and emission order.
#include <gtest/gtest.h>

#include <iterator>
#include <string_view>
#include <unordered_map>

#include "fixture.h"
#include "support/case_names.h"

namespace tarnwick {
namespace {

using testing_support::Finding;
using testing_support::findings;
using testing_support::people_movies_robots;
using testing_support::QueryCase;

// Constant warning texts, shared by every case that expects W201, W101 or W202. These messages
// contain nothing from the query, so one string per code serves all cases.
const char* const kW201 =
    "MATCH contains an unlabeled node with no WHERE clause; this will scan all nodes in the graph";
const char* const kW101 =
    "MATCH pattern contains disconnected parts that will produce a Cartesian product; add a "
    "relationship or shared variable to connect them";
const char* const kW202 =
    "Variable-length relationship without an upper bound ([*] or [*n..]) may cause unbounded "
    "traversal";

// Builds the E602 message for one clause context. For example, e602("SET") gives "Aggregate
// function not allowed in SET context; aggregates are only valid in RETURN, WITH, or ORDER BY".
std::string e602(const std::string& where) {
    return "Aggregate function not allowed in " + where +
           " context; aggregates are only valid in RETURN, WITH, or ORDER BY";
}

// Concatenates every code string in ordinal order so one comparison pins the whole order. The
// order is not sorted by string: E603 (WrongArity) sits at ordinal 18, after E614. Ordinal 23, the
// last of the 24, is W202 UnboundedVarLength.
TEST(DiagnosticCodeTest, TablesInOrdinalOrder) {
    std::string joined;
    for (std::size_t i = 0; i < kDiagnosticCodeCount; ++i) {
        joined += code_string(static_cast<DiagnosticCode>(i));
    }
    EXPECT_EQ(joined,
              "E101E201E202E203E211E301E302E303E304E401E501E502E601E602E611E612E613E614"
              "E603W101W103W104W201W202");
    EXPECT_EQ(code_name(DiagnosticCode::WrongArity), "WrongArity");
    EXPECT_EQ(static_cast<int>(DiagnosticCode::WrongArity), 18);
    EXPECT_EQ(code_name(static_cast<DiagnosticCode>(23)), "UnboundedVarLength");
    EXPECT_EQ(severity_name(Severity::Error), "error");
    EXPECT_EQ(severity_name(Severity::Warning), "warning");
}

// The whole table as users read it, in ordinal order: code string, name and severity.
struct CodeRow {
    std::string_view code;
    std::string_view name;
    Severity severity;
};

// Indexed by ordinal, since row_of reads kCodeTable[code]. A new code must go in at its ordinal's
// place, or every row after it is checked against the wrong code.
constexpr CodeRow kCodeTable[] = {
    {"E101", "ParseError", Severity::Error},
    {"E201", "UnknownNodeLabel", Severity::Error},
    {"E202", "UnknownNodeLabelInSet", Severity::Error},
    {"E203", "UnknownNodeLabelInRemove", Severity::Error},
    {"E211", "UnknownRelType", Severity::Error},
    {"E301", "UnknownNodeProperty", Severity::Error},
    {"E302", "UnknownRelProperty", Severity::Error},
    {"E303", "UnknownNodePropertyOnVar", Severity::Error},
    {"E304", "UnknownRelPropertyOnVar", Severity::Error},
    {"E401", "WrongEndpointLabel", Severity::Error},
    {"E501", "UnboundVariable", Severity::Error},
    {"E502", "DuplicateProjectionName", Severity::Error},
    {"E601", "AggregateStringArg", Severity::Error},
    {"E602", "AggregateInForbiddenContext", Severity::Error},
    {"E611", "PaginationTypeString", Severity::Error},
    {"E612", "PaginationTypeBool", Severity::Error},
    {"E613", "PaginationTypeNull", Severity::Error},
    {"E614", "PaginationTypeFloat", Severity::Error},
    {"E603", "WrongArity", Severity::Error},
    {"W101", "CartesianProduct", Severity::Warning},
    {"W103", "UnknownFunction", Severity::Warning},
    {"W104", "DistinctOnNonAggregate", Severity::Warning},
    {"W201", "UnlabeledFullScan", Severity::Warning},
    {"W202", "UnboundedVarLength", Severity::Warning},
};

TEST(DiagnosticCodeTest, WholeTableInOrdinalOrder) {
    // Asserted before the loop so a table shorter than the enum stops the test instead of indexing
    // past its end.
    ASSERT_EQ(std::size(kCodeTable), kDiagnosticCodeCount);
    for (std::size_t i = 0; i < kDiagnosticCodeCount; ++i) {
        const auto code = static_cast<DiagnosticCode>(i);
        EXPECT_EQ(code_string(code), kCodeTable[i].code) << i;
        EXPECT_EQ(code_name(code), kCodeTable[i].name) << i;
        EXPECT_EQ(code_severity(code), kCodeTable[i].severity) << i;
    }
}

// There is no bounds check here; callers must first confirm the ordinal is below the table size,
// as the severity test does.
const CodeRow& row_of(DiagnosticCode code) { return kCodeTable[static_cast<std::size_t>(code)]; }

// Each parameter is a QueryCase: the query text and the exact findings expected, as code string
// and message.
class CodeTest : public testing::TestWithParam<QueryCase> {};

TEST_P(CodeTest, RaisesExactlyTheseFindings) {
    // Compares whole vectors, so an extra finding, a missing one or a different order all fail,
    // not just a wrong message.
    EXPECT_EQ(findings(GetParam().query), GetParam().expected);
}

// What the checks raise carries its code's severity.
TEST_P(CodeTest, RaisesEachWithItsCodesSeverity) {
    // Validates against the same schema fixture as findings(). This checks that each raised
    // diagnostic's severity agrees with the table, independently of the message checks.
    const ValidationResult r = validate_query(GetParam().query, people_movies_robots());
    for (const Diagnostic& d : r.diagnostics) {
        // Guards row_of, which would otherwise read past kCodeTable for an out-of-range code.
        ASSERT_LT(static_cast<std::size_t>(d.code), std::size(kCodeTable));
        EXPECT_EQ(d.severity, row_of(d.code).severity) << code_string(d.code);
    }
}

// A suggestion is added only when a close name exists: "Persn" gets Person, "Xyzzy" gets none. A
// backticked label keeps its backticks in the message. In the REMOVE case Robot is known, so only
// Persn and Xyzzy are reported, in written order.
INSTANTIATE_TEST_SUITE_P(
    Labels, CodeTest,
    testing::Values(
        QueryCase{"MATCH (n:Persn) RETURN n",
                  {{"E201", "Unknown node label: :Persn, did you mean :Person?"}}},
        QueryCase{"MATCH (n:Xyzzy) RETURN n", {{"E201", "Unknown node label: :Xyzzy"}}},
        QueryCase{"MATCH (n:`Persn`) RETURN n",
                  {{"E201", "Unknown node label: :`Persn`, did you mean :Person?"}}},
        QueryCase{"MATCH (n:Person) SET n:Persn",
                  {{"E202", "Unknown node label in SET: :Persn, did you mean :Person?"}}},
        QueryCase{"MATCH (n:Person) REMOVE n:Persn:Robot:Xyzzy",
                  {{"E203", "Unknown node label in REMOVE: :Persn, did you mean :Person?"},
                   {"E203", "Unknown node label in REMOVE: :Xyzzy"}}},
        QueryCase{"MATCH (a:Person)-[r:ACTD_IN]->(b:Movie) RETURN r",
                  {{"E211", "Unknown relationship type: :ACTD_IN, did you mean :ACTED_IN?"}}}),
    testing_support::ByContent());

// E301 and E302 are for keys in a pattern map, and E303 and E304 are for property access on a
// bound variable. In the repeated-label case Person and Robot are each tested once, giving two
// E301s, while Ghost is reported at both places it is written. E304 comes after W201 because it is
// raised from RETURN, after the MATCH warnings. E302 is raised inside the MATCH, so it comes
// before W201.
INSTANTIATE_TEST_SUITE_P(
    Properties, CodeTest,
    testing::Values(
        QueryCase{"MATCH (n:Person {nme: 'x'}) RETURN n",
                  {{"E301", "Unknown property 'nme' for node label :Person, did you mean .name?"}}},
        // Unknown labels first, then keys against the known labels only.
        QueryCase{"MATCH (n:Person:Ghost {nme: 1}) RETURN n",
                  {{"E201", "Unknown node label: :Ghost"},
                   {"E301", "Unknown property 'nme' for node label :Person, did you mean .name?"}}},
        QueryCase{"MATCH (n:Ghost {nme: 1}) RETURN n", {{"E201", "Unknown node label: :Ghost"}}},
        // A repeated label is tested once; a repeated unknown one is reported where written.
        QueryCase{"MATCH (n:Person:Robot:Person:Ghost:Ghost {nme: 1}) RETURN n",
                  {{"E201", "Unknown node label: :Ghost"},
                   {"E201", "Unknown node label: :Ghost"},
                   {"E301", "Unknown property 'nme' for node label :Person, did you mean .name?"},
                   {"E301", "Unknown property 'nme' for node label :Robot"}}},
        QueryCase{"MATCH (n:Person:Person) MATCH (n:Robot:Person) RETURN n.nme",
                  {{"E303",
                    "Unknown property 'nme' on variable 'n' with label :Person, did you mean "
                    ".name?"},
                   {"E303", "Unknown property 'nme' on variable 'n' with label :Robot"}}},
        QueryCase{"MATCH ()-[r:ACTED_IN {rol: 'x'}]->() RETURN r",
                  {{"E302",
                    "Unknown property 'rol' for relationship type :ACTED_IN, did you mean .role?"},
                   {"W201", kW201}}},
        QueryCase{"MATCH (n:Person) RETURN n.nme",
                  {{"E303",
                    "Unknown property 'nme' on variable 'n' with label :Person, did you mean "
                    ".name?"}}},
        // Only the first key of a chain is tested.
        QueryCase{"MATCH (n:Person) RETURN n.address.city",
                  {{"E303", "Unknown property 'address' on variable 'n' with label :Person"}}},
        QueryCase{"MATCH ()-[r:KNOWS]->() RETURN r.since",
                  {{"W201", kW201},
                   {"E304",
                    "Unknown property 'since' on variable 'r' with relationship type "
                    ":KNOWS"}}},
        // SET and REMOVE test every key of the path.
        QueryCase{"MATCH (n:Person) SET n.nme.cty = 1",
                  {{"E303",
                    "Unknown property 'nme' on variable 'n' with label :Person, did you mean "
                    ".name?"},
                   {"E303",
                    "Unknown property 'cty' on variable 'n' with label :Person, did you "
                    "mean .age?"}}},
        QueryCase{"MATCH (n:Person) REMOVE n.agee",
                  {{"E303",
                    "Unknown property 'agee' on variable 'n' with label :Person, did you mean "
                    ".age?"}}},
        // Values of a pattern map are not checked; neither are MERGE actions, nor the arguments
        // of a procedure call.
        QueryCase{"MATCH (n:Person {name: x.y}) RETURN n", {}},
        QueryCase{"MERGE (n:Person {name: 'a'}) ON CREATE SET n.nme = 1", {}},
        QueryCase{"MATCH (n:Person) CALL db.p(n.nme, m, f(1)) YIELD v RETURN v", {}}),
    testing_support::ByContent());

// ACTED_IN expects Person to Movie. A left arrow swaps which written node is the target, and an
// undirected relationship raises no E401. A node with an unknown label gets only the E201, with no
// endpoint finding. The E401 message lists every label of the node, joined by ", ".
INSTANTIATE_TEST_SUITE_P(
    Endpoints, CodeTest,
    testing::Values(QueryCase{"MATCH (a:Person)-[:ACTED_IN]->(b:Person) RETURN a",
                              {{"E401",
                                "Relationship :ACTED_IN expects target label :Movie, but node has "
                                "label(s): :Person"}}},
                    QueryCase{"MATCH (a:Person)<-[:ACTED_IN]-(b:Person) RETURN a",
                              {{"E401",
                                "Relationship :ACTED_IN expects target label :Movie, but node has "
                                "label(s): :Person"}}},
                    QueryCase{"MATCH (a:Movie)-[:ACTED_IN]->(b:Person:Robot) RETURN a",
                              {{"E401",
                                "Relationship :ACTED_IN expects source label :Person, but node has "
                                "label(s): :Movie"},
                               {"E401",
                                "Relationship :ACTED_IN expects target label :Movie, but node has "
                                "label(s): :Person, :Robot"}}},
                    QueryCase{"MATCH (a:Person)-[:ACTED_IN]-(b:Person) RETURN a", {}},
                    QueryCase{"MATCH (a:Person)-[:ACTED_IN]->(b:Ghost) RETURN a",
                              {{"E201", "Unknown node label: :Ghost"}}},
                    QueryCase{"MATCH (a:Person)-[:ACTED_IN]->(b:Ghost:Movie) RETURN a",
                              {{"E201", "Unknown node label: :Ghost"}}}),
    testing_support::ByContent());

// The labels of one node: `count` in all, each `fill` but for `other` in place `at`.
std::vector<std::string> node_labels(std::size_t count, const std::string& fill,
                                     const std::string& other = "", std::size_t at = 0) {
    // For example, node_labels(3, "Ghost", "Robot", 2) gives {Ghost, Ghost, Robot}. With other
    // empty every slot is fill, and with other given, at must be below count.
    std::vector<std::string> labels(count, fill);
    if (!other.empty()) labels[at] = other;
    return labels;
}

std::string joined(const std::vector<std::string>& labels, const std::string& separator) {
    std::string out;
    // Every label gets a leading colon, and the separator goes only between labels.
    // joined({"A","B"}, ", ") gives ":A, :B", and joined({"A","B"}, "") gives ":A:B", the pattern
    // syntax.
    for (const std::string& label : labels) out += (out.empty() ? ":" : separator + ":") + label;
    return out;
}

// The endpoint test of ACTED_IN (Person to Movie) on a node of many labels, at and past the
// count where the labels are indexed rather than searched: with and without the expected
// label, at either end of the labels, with only unknown labels, and one known among unknowns.
std::vector<QueryCase> many_label_cases() {
    std::vector<QueryCase> cases;
    // One E201 per Ghost label, since each repeated unknown label is reported where it is written.
    auto unknown = [](std::size_t count) {
        return std::vector<Finding>(count, Finding{"E201", "Unknown node label: :Ghost"});
    };
    // Builds the E401 text, listing all of the node's labels in order, unknown ones included.
    auto wrong_end = [](const std::string& end, const std::string& expected,
                        const std::vector<std::string>& labels) {
        return Finding{"E401", "Relationship :ACTED_IN expects " + end + " label :" + expected +
                                   ", but node has label(s): " + joined(labels, ", ")};
    };
    // Puts the labels on b, which the right arrow makes the target of ACTED_IN.
    auto target = [&](const std::vector<std::string>& labels, std::vector<Finding> expected) {
        cases.push_back(QueryCase{
            "MATCH (a:Person)-[:ACTED_IN]->(b" + joined(labels, "") + ") RETURN a", expected});
    };
    // Puts the labels on a, which the left arrow makes the source, while b stays a Movie target.
    auto source = [&](const std::vector<std::string>& labels, std::vector<Finding> expected) {
        cases.push_back(QueryCase{
            "MATCH (b:Movie)<-[:ACTED_IN]-(a" + joined(labels, "") + ") RETURN a", expected});
    };
    for (std::size_t n : {std::size_t{16}, std::size_t{17}, std::size_t{30}}) {
        // With every label Person on the target there is no Movie, so one E401 lists all n Person
        // labels.
        target(node_labels(n, "Person"), {wrong_end("target", "Movie", node_labels(n, "Person"))});
        // Movie in the last place and then in the first must both be found, so the label lookup
        // has to reach either end.
        target(node_labels(n, "Person", "Movie", n - 1), {});
        target(node_labels(n, "Person", "Movie", 0), {});
        // With only unknown labels there are n E201s and no E401, as in the single-label Ghost
        // case.
        target(node_labels(n, "Ghost"), unknown(n));
        // With one known Robot last among Ghosts, the E401 comes first and lists every label. The
        // n-1 E201s for the Ghosts follow it.
        std::vector<Finding> known_among_unknown = {
            wrong_end("target", "Movie", node_labels(n, "Ghost", "Robot", n - 1))};
        for (const Finding& f : unknown(n - 1)) known_among_unknown.push_back(f);
        target(node_labels(n, "Ghost", "Robot", n - 1), known_among_unknown);
        // The same checks on the source end: all Robot fails against Person, and a Person in the
        // last place passes.
        source(node_labels(n, "Robot"), {wrong_end("source", "Person", node_labels(n, "Robot"))});
        source(node_labels(n, "Robot", "Person", n - 1), {});
    }
    return cases;
}

// ValuesIn takes the vector built at run time by many_label_cases.
INSTANTIATE_TEST_SUITE_P(ManyLabels, CodeTest, testing::ValuesIn(many_label_cases()),
                         testing_support::ByContent());

// Each repeat of a projection name after its first raises its own E502, so "n, n, n" gives two. An
// alias that collides with a plain variable counts too.
INSTANTIATE_TEST_SUITE_P(
    Variables, CodeTest,
    testing::Values(QueryCase{"RETURN x", {{"E501", "Variable 'x' is not bound in this scope"}}},
                    QueryCase{"RETURN m.name",
                              {{"E501", "Variable 'm' is not bound in this scope"}}},
                    QueryCase{"RETURN 1 AS x, 2 AS x",
                              {{"E502", "Duplicate projection name 'x' in RETURN/WITH"}}},
                    QueryCase{"MATCH (n:Person) RETURN n, n, n",
                              {{"E502", "Duplicate projection name 'n' in RETURN/WITH"},
                               {"E502", "Duplicate projection name 'n' in RETURN/WITH"}}},
                    QueryCase{"MATCH (n:Person) WITH n, n.name AS n RETURN n",
                              {{"E502", "Duplicate projection name 'n' in RETURN/WITH"}}}),
    testing_support::ByContent());

// sum('5') raises E601, and max('a') raises nothing. For avg the arity error E603 comes before its
// E601. A string expression such as '5' + 'x' is not a bare literal and is allowed. An aggregate
// is forbidden in MATCH WHERE even inside CASE, in SET including a map for +=, and in DELETE even
// when nested in head(). An aggregate inside a list comprehension in WHERE raises nothing.
INSTANTIATE_TEST_SUITE_P(
    Aggregates, CodeTest,
    testing::Values(
        QueryCase{"RETURN sum('5'), max('a'), avg(1, 'b')",
                  {{"E601",
                    "Aggregate function sum() received a string literal; expected a "
                    "numeric expression"},
                   {"E603", "Function avg() expects 1 argument(s), got 2"},
                   {"E601",
                    "Aggregate function avg() received a string literal; expected a "
                    "numeric expression"}}},
        QueryCase{"RETURN SUM('5' + 'x')", {}},
        QueryCase{"MATCH (n:Person) WHERE count(n) > 1 RETURN n", {{"E602", e602("MATCH WHERE")}}},
        QueryCase{"MATCH (n:Person) SET n.age = sum(n.age)", {{"E602", e602("SET")}}},
        QueryCase{"MATCH (n:Person) SET n += {a: collect(n)}", {{"E602", e602("SET")}}},
        QueryCase{"MATCH (n:Person) DELETE head(collect(n))", {{"E602", e602("DELETE")}}},
        QueryCase{"MATCH (n:Person) WHERE size([x IN collect(n) | x]) > 1 RETURN n", {}},
        QueryCase{"MATCH (n:Person) WHERE CASE WHEN count(*) > 1 THEN true END RETURN n",
                  {{"E602", e602("MATCH WHERE")}}}),
    testing_support::ByContent());

// Only literal types are rejected: float, string, boolean and NULL each have their own code, and
// SKIP and LIMIT are checked separately, in WITH as well as RETURN. A parameter, a negative
// integer, or arithmetic on a float passes. A bare variable is caught only as unbound.
INSTANTIATE_TEST_SUITE_P(
    Pagination, CodeTest,
    testing::Values(
        QueryCase{"MATCH (n:Person) RETURN n LIMIT 1.5",
                  {{"E614", "LIMIT expression must be an integer, got a float literal"}}},
        QueryCase{"MATCH (n:Person) RETURN n SKIP '1'",
                  {{"E611", "SKIP expression must be an integer, got a string literal"}}},
        QueryCase{"MATCH (n:Person) RETURN n SKIP true LIMIT null",
                  {{"E612", "SKIP expression must be an integer, got a boolean literal"},
                   {"E613", "LIMIT expression must be an integer, got NULL"}}},
        QueryCase{"MATCH (n:Person) WITH n SKIP false RETURN n",
                  {{"E612", "SKIP expression must be an integer, got a boolean literal"}}},
        QueryCase{"MATCH (n:Person) RETURN n LIMIT $n", {}},
        QueryCase{"MATCH (n:Person) RETURN n LIMIT -1", {}},
        QueryCase{"MATCH (n:Person) RETURN n LIMIT 1.5 + 1", {}},
        QueryCase{"MATCH (n:Person) RETURN n LIMIT x",
                  {{"E501", "Variable 'x' is not bound in this scope"}}}),
    testing_support::ByContent());

// The arity text takes four forms: an exact count, a range such as "1-2", "at least 1", and zero
// for PI. DISTINCT on a known non-aggregate raises W104. An unknown function raises W103 ahead of
// its arguments' findings, and gets neither an arity test nor W104, even with DISTINCT and three
// arguments.
INSTANTIATE_TEST_SUITE_P(
    Functions, CodeTest,
    testing::Values(
        QueryCase{"MATCH (n:Person) RETURN count(n, 1)",
                  {{"E603", "Function count() expects 1 argument(s), got 2"}}},
        QueryCase{"RETURN round(1.5, 1, 2)",
                  {{"E603", "Function round() expects 1-2 argument(s), got 3"}}},
        QueryCase{"RETURN substring('s')",
                  {{"E603", "Function substring() expects 2-3 argument(s), got 1"}}},
        QueryCase{"RETURN coalesce()",
                  {{"E603", "Function coalesce() expects at least 1 argument(s), got 0"}}},
        QueryCase{"RETURN toLower()",
                  {{"E603", "Function toLower() expects 1 argument(s), got 0"}}},
        QueryCase{"RETURN PI(1)", {{"E603", "Function PI() expects 0 argument(s), got 1"}}},
        QueryCase{"MATCH (n:Person) RETURN toUpper(DISTINCT n.name)",
                  {{"W104",
                    "DISTINCT is used with non-aggregate function toUpper(); DISTINCT "
                    "only has meaning with aggregate functions"}}},
        QueryCase{"MATCH (n:Person) RETURN count(DISTINCT n)", {}},
        // Unknown functions: a warning, no arity test, arguments still checked.
        QueryCase{"RETURN myFunc(x)",
                  {{"W103",
                    "Unknown function myFunc(); if this is a user-defined function, "
                    "ignore this warning"},
                   {"E501", "Variable 'x' is not bound in this scope"}}},
        QueryCase{"RETURN my.text.join(DISTINCT 1, 2, 3)",
                  {{"W103",
                    "Unknown function my.text.join(); if this is a user-defined "
                    "function, ignore this warning"}}}),
    testing_support::ByContent());

// W201 is raised once per MATCH that has an unlabeled node and no WHERE, even when the unlabeled
// occurrence repeats a labeled variable. Any WHERE suppresses it. W202 is raised once per
// unbounded relationship: "*" and "*2.." warn, while "*1..3" and "*3" do not. CREATE patterns and
// shortestPath inside RETURN raise no pattern warnings.
INSTANTIATE_TEST_SUITE_P(
    Warnings, CodeTest,
    testing::Values(QueryCase{"MATCH (a:Person), (b:Movie) RETURN a, b", {{"W101", kW101}}},
                    QueryCase{"MATCH (a:Person), (b:Movie), (a)-[:ACTED_IN]->(b) RETURN a",
                              {{"W101", kW101}, {"W201", kW201}}},
                    QueryCase{"MATCH (a:Person)-[:KNOWS]->(b), (b)-[:KNOWS]->(c:Person) RETURN c",
                              {{"W201", kW201}}},
                    QueryCase{"MATCH (a:Person), () RETURN a", {{"W101", kW101}, {"W201", kW201}}},
                    QueryCase{"MATCH p = (a:Person), (b:Movie)-[:ACTED_IN]->(p) RETURN a",
                              {{"E401",
                                "Relationship :ACTED_IN expects source label :Person, but node has "
                                "label(s): :Movie"},
                               {"W201", kW201}}},
                    QueryCase{"MATCH (n) RETURN n", {{"W201", kW201}}},
                    QueryCase{"MATCH (n) WHERE n.age > 3 RETURN n", {}},
                    QueryCase{"MATCH (a:Person)-[:KNOWS*]->(b:Person) RETURN b", {{"W202", kW202}}},
                    QueryCase{"MATCH (a:Person)-[:KNOWS*2..]->(b:Person)-[*]->(c:Movie) RETURN b",
                              {{"W202", kW202}, {"W202", kW202}}},
                    QueryCase{
                        "MATCH (a:Person)-[:KNOWS*1..3]->(b:Person)-[*3]->(c:Person) RETURN b", {}},
                    QueryCase{"CREATE (a), (b)", {}},
                    QueryCase{"RETURN shortestPath((a)-[:KNOWS*]-(b))", {}}),
    testing_support::ByContent());

// A part is connected when it shares a variable with any part before it in the same MATCH,
// including one that only a later part brought; a variable of an earlier clause connects nothing.
INSTANTIATE_TEST_SUITE_P(
    Connected, CodeTest,
    testing::Values(
        QueryCase{"MATCH (a:Person)-[:KNOWS]->(b:Person), (b:Person)-[:KNOWS]->(c:Person), "
                  "(c:Person)-[:KNOWS]->(d:Person) RETURN d",
                  {}},
        QueryCase{"MATCH (a:Person), (a:Person)-[r:KNOWS]->(b:Person), "
                  "(c:Person)-[r]->(d:Person) RETURN d",
                  {}},
        QueryCase{"MATCH (a:Person)-[:KNOWS]->(b:Person), (c:Person)-[:KNOWS]->(d:Person), "
                  "(b:Person)-[:KNOWS]->(c:Person) RETURN d",
                  {{"W101", kW101}}},
        QueryCase{"MATCH (a:Person)-[:KNOWS]->(b:Person), (b:Person)-[:KNOWS]->(c:Person), "
                  "(d:Movie) RETURN d",
                  {{"W101", kW101}}},
        QueryCase{"MATCH (c:Person) MATCH (a:Person)-[:KNOWS]->(b:Person), "
                  "(c:Person)-[:KNOWS]->(d:Person) RETURN d",
                  {{"W101", kW101}}}),
    testing_support::ByContent());

// A MERGE pattern goes through every pattern check, along its whole chain.
INSTANTIATE_TEST_SUITE_P(
    Merge, CodeTest,
    testing::Values(
        QueryCase{"MERGE (a:Persn)-[:ACTED_IN]->(m:Movie)",
                  {{"E201", "Unknown node label: :Persn, did you mean :Person?"}}},
        QueryCase{"MERGE (a:Person)-[:KNOWZ]->(b:Person)",
                  {{"E211", "Unknown relationship type: :KNOWZ, did you mean :KNOWS?"}}},
        QueryCase{
            "MERGE (a:Person)-[:ACTED_IN]->(m:Movie {titel: 't'})",
            {{"E301", "Unknown property 'titel' for node label :Movie, did you mean .title?"}}},
        QueryCase{
            "MERGE (a:Person)-[:ACTED_IN {rol: 'x'}]->(m:Movie)",
            {{"E302",
              "Unknown property 'rol' for relationship type :ACTED_IN, did you mean .role?"}}},
        QueryCase{"MERGE (a:Person)-[:ACTED_IN]->(b:Person)",
                  {{"E401",
                    "Relationship :ACTED_IN expects target label :Movie, but node has label(s): "
                    ":Person"}}},
        QueryCase{"MERGE (a:Person {name: 'x'})-[:ACTED_IN {role: 'r'}]->(m:Movie {title: 't'})",
                  {}}),
    testing_support::ByContent());

// The order inside one MATCH: pattern errors, WHERE findings, W101, W201, W202s; and warnings
// interleave with errors as raised.
INSTANTIATE_TEST_SUITE_P(
    Order, CodeTest,
    testing::Values(QueryCase{"MATCH (a:Persn)-[:KNOWS*]->(b), (c) RETURN x, myFunc(1)",
                              {{"E201", "Unknown node label: :Persn, did you mean :Person?"},
                               {"W101", kW101},
                               {"W201", kW201},
                               {"W202", kW202},
                               {"E501", "Variable 'x' is not bound in this scope"},
                               {"W103",
                                "Unknown function myFunc(); if this is a user-defined function, "
                                "ignore this warning"}}},
                    QueryCase{
                        "MATCH (n:Person) WHERE count(n.nme) > 1 RETURN n",
                        {{"E602", e602("MATCH WHERE")},
                         {"E303",
                          "Unknown property 'nme' on variable 'n' with label :Person, did you "
                          "mean .name?"}}}),
    testing_support::ByContent());

// The primary template is false; the partial specialization below matches any std::unordered_map
// with all five template arguments and makes it true.
template <class Map>
constexpr bool kHashOrdered = false;
// This catches only std::unordered_map; any other hash-ordered map type would pass the
// static_assert.
template <class K, class V, class H, class E, class A>
constexpr bool kHashOrdered<std::unordered_map<K, V, H, E, A>> = true;

// Several findings from one map (pattern keys, map-literal values) come in query order,
// which a hash-ordered property map could not keep.
static_assert(!kHashOrdered<PropertyMap>, "property maps must keep insertion order");

// The same query is run twenty times, and every run must give the identical list.
TEST(MapOrderTest, FindingsOfOneMapInQueryOrder) {
    for (int round = 0; round < 20; ++round) {
        // The E301s follow the key order as written, skipping the valid name key. The E501s follow
        // the map literal's written order x, y, z, even though its keys b, a, c are not sorted.
        EXPECT_EQ(
            findings("MATCH (n:Person {nme: 1, agee: 2, name: 3, zzzzzzzz: 4}) RETURN "
                     "{b: x, a: y, c: z}"),
            (std::vector<Finding>{
                {"E301", "Unknown property 'nme' for node label :Person, did you mean .name?"},
                {"E301", "Unknown property 'agee' for node label :Person, did you mean .age?"},
                {"E301", "Unknown property 'zzzzzzzz' for node label :Person"},
                {"E501", "Variable 'x' is not bound in this scope"},
                {"E501", "Variable 'y' is not bound in this scope"},
                {"E501", "Variable 'z' is not bound in this scope"}}));
    }
}

TEST(ResultTest, ParseFailureGivesOneE101) {
    ValidationResult r = validate_query("MATCH (n RETURN n", people_movies_robots());
    EXPECT_FALSE(r.is_valid);
    ASSERT_EQ(r.diagnostics.size(), 1u);
    const Diagnostic& d = r.diagnostics[0];
    EXPECT_EQ(d.code, DiagnosticCode::ParseError);
    EXPECT_EQ(d.severity, Severity::Error);
    EXPECT_FALSE(d.suggestion);
    ASSERT_TRUE(d.position);
    EXPECT_EQ(d.position->line, 1u);
    EXPECT_EQ(r.errors(), std::vector<std::string>{d.message});
    EXPECT_EQ(r.syntax_errors(), r.errors());
    EXPECT_TRUE(r.semantic_errors().empty());
    EXPECT_TRUE(r.warnings().empty());
    EXPECT_FALSE(r.fixed_query);
}

// The diagnostics run W201 from MATCH, then E501 for x, then W103 for myFunc. errors() and
// warnings() pick messages by severity in that same order. None of these semantic findings carries
// a position.
TEST(ResultTest, ListsFollowDiagnostics) {
    ValidationResult r = validate_query("MATCH (n) RETURN x, myFunc(1)", people_movies_robots());
    EXPECT_FALSE(r.is_valid);
    ASSERT_EQ(r.diagnostics.size(), 3u);
    EXPECT_EQ(r.diagnostics[0].severity, Severity::Warning);
    EXPECT_EQ(r.diagnostics[1].severity, Severity::Error);
    EXPECT_EQ(r.diagnostics[2].severity, Severity::Warning);
    EXPECT_EQ(r.errors(), std::vector<std::string>{"Variable 'x' is not bound in this scope"});
    EXPECT_EQ(r.semantic_errors(), r.errors());
    EXPECT_TRUE(r.syntax_errors().empty());
    ASSERT_EQ(r.warnings().size(), 2u);
    EXPECT_EQ(r.warnings()[0], r.diagnostics[0].message);
    for (const Diagnostic& d : r.diagnostics) EXPECT_FALSE(d.position);
}

// Many findings, warnings and errors taking turns: the lists and the diagnostics agree, in order,
// past the first blocks of the list.
TEST(ResultTest, ListsFollowManyDiagnostics) {
    // Each part "MATCH () WITH 1 AS aN, 2 AS aN" yields a W201 then an E502, so 1300 parts give
    // 2600 diagnostics that alternate warning and error.
    constexpr std::size_t kParts = 1300;
    std::string query;
    std::vector<std::string> errors;
    for (std::size_t i = 0; i < kParts; ++i) {
        const std::string name = "a" + std::to_string(i);
        query += "MATCH () WITH 1 AS " + name + ", 2 AS " + name + " ";
        errors.push_back("Duplicate projection name '" + name + "' in RETURN/WITH");
    }
    ValidationResult r = validate_query(query + "RETURN 1", people_movies_robots());
    ASSERT_EQ(r.diagnostics.size(), 2 * kParts);
    EXPECT_EQ(r.error_count, kParts);
    EXPECT_EQ(r.errors(), errors);
    EXPECT_EQ(r.semantic_errors(), errors);
    EXPECT_EQ(r.warnings(), std::vector<std::string>(kParts, kW201));
    std::size_t i = 0;
    for (const Diagnostic& d : r.diagnostics) {
        // The address check confirms that iterating diagnostics visits the same stored elements,
        // in the same order, as indexing them.
        EXPECT_EQ(&d, &r.diagnostics[i]);
        // Even indices are W201 and odd ones are errors. For example, i = 5 expects errors[2], the
        // E502 for "a2".
        EXPECT_EQ(d.message, i % 2 ? errors[i / 2] : kW201) << i;
        ++i;
    }
    EXPECT_EQ(i, 2 * kParts);
}

// A query with no findings, and one with only a warning, are both valid. Warnings do not affect
// is_valid, and neither query gets a fixed query.
TEST(ResultTest, CleanAndWarningOnlyQueries) {
    ValidationResult clean =
        validate_query("MATCH (n:Person) RETURN n.name", people_movies_robots());
    EXPECT_TRUE(clean.is_valid);
    EXPECT_TRUE(clean.errors().empty());
    EXPECT_TRUE(clean.warnings().empty());
    EXPECT_TRUE(clean.diagnostics.empty());
    EXPECT_FALSE(clean.fixed_query);

    ValidationResult warned = validate_query("MATCH (n) RETURN n", people_movies_robots());
    EXPECT_TRUE(warned.is_valid);
    EXPECT_EQ(warned.warnings().size(), 1u);
    EXPECT_FALSE(warned.fixed_query);
}

TEST(ResultTest, SuggestionsOnlyOnNameErrors) {
    // Persn is this node's only label and it is unknown, so n.nme in RETURN gets no E303. Only x
    // adds a finding after the name errors.
    ValidationResult r = validate_query(
        "MATCH (n:Persn)-[:ACTD_IN]->(m:Movie {titl: 1}) SET n:Robt REMOVE n:Movi "
        "RETURN n.nme, x",
        people_movies_robots());
    // Expected diagnostics in emission order: the pattern's label, type and property errors, then
    // SET, REMOVE and the unbound variable. A null original means no suggestion is expected.
    struct Expected {
        DiagnosticCode code;
        const char* original;
        const char* replacement;
        const char* description;
    } expected[] = {
        {DiagnosticCode::UnknownNodeLabel, ":Persn", ":Person", "Replace :Persn with :Person"},
        {DiagnosticCode::UnknownRelType, ":ACTD_IN", ":ACTED_IN",
         "Replace :ACTD_IN with :ACTED_IN"},
        {DiagnosticCode::UnknownNodeProperty, "titl", "title",
         "Replace property 'titl' with 'title'"},
        {DiagnosticCode::UnknownNodeLabelInSet, ":Robt", ":Robot", "Replace :Robt with :Robot"},
        {DiagnosticCode::UnknownNodeLabelInRemove, ":Movi", ":Movie", "Replace :Movi with :Movie"},
        {DiagnosticCode::UnboundVariable, nullptr, nullptr, nullptr},
    };
    ASSERT_EQ(r.diagnostics.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Diagnostic& d = r.diagnostics[i];
        EXPECT_EQ(d.code, expected[i].code) << i;
        ASSERT_EQ(d.suggestion.has_value(), expected[i].original != nullptr) << i;
        if (!d.suggestion) continue;
        // Label and type suggestions keep the leading colon in original and replacement, while
        // property suggestions carry the bare key.
        EXPECT_EQ(d.suggestion->original, expected[i].original);
        EXPECT_EQ(d.suggestion->replacement, expected[i].replacement);
        EXPECT_EQ(d.suggestion->description, expected[i].description);
    }
    EXPECT_FALSE(r.fixed_query);  // the E501 cannot be fixed
}

}  // namespace
}  // namespace tarnwick
