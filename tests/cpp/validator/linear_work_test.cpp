// Long lists cost work in proportion to their length: the steps the checks count grow about
// fourfold when a shape grows fourfold, where a quadratic check would grow sixteenfold.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

#include "fixture.h"
#include "parser/syntax/parse_entries.h"
#include "support/carried_failure.h"
#include "validator/context.h"
#include "validator/query_walk.h"

namespace tarnwick {
namespace {

using testing_support::people_movies_robots;

// The work of checking `query` in a fresh context; `meanwhile` runs on another thread while
// the context is alive.
std::uint64_t work(const std::string& query, const std::function<void()>& meanwhile = {},
                   const Schema& schema = people_movies_robots()) {
    auto parsed = parse_for_validation(query);
    const Statement* statement = std::get_if<Statement>(&parsed);
    EXPECT_NE(statement, nullptr) << query;
    if (!statement) return 0;
    ValidationContext context(schema);
    if (meanwhile) testing_support::run_on_threads(1, [&](std::size_t) { meanwhile(); });
    check_query(context, statement->query);
    return context.work();
}

// `head`, then `n` items joined by `separator`, then `tail`.
std::string repeat(const std::string& head, const std::function<std::string(int)>& item,
                   const std::string& separator, const std::string& tail, int n) {
    std::string out = head;
    for (int i = 0; i < n; ++i) {
        if (i > 0) out += separator;
        out += item(i);
    }
    return out + tail;
}

std::string numbered(const std::string& before, int i, const std::string& after = "") {
    return before + std::to_string(i) + after;
}

// A node with `n` labels: "MATCH (n:L0:L1...{tail}".
std::string labelled_node(int n, const std::string& tail) {
    return repeat(
        "MATCH (n", [](int i) { return numbered(":L", i); }, "", tail, n);
}

// One node with `n` copies of the label Person and `n` keys the label lacks.
std::string repeated_label_with_keys(int n) {
    return repeat(
               "MATCH (n", [](int) { return std::string(":Person"); }, "", " {", n) +
           repeat(
               "", [](int i) { return numbered("k", i, ": 1"); }, ", ", "}) RETURN n", n);
}

// `depth` levels of "MATCH (aI) WITH DISTINCT aI AS bI ORDER BY COUNT { ... } RETURN bI", a list
// of `n` items at the bottom: each level's ORDER BY holds every level below it.
std::string nested_grouping_withs(int depth, int n) {
    std::string head, tail;
    for (int i = 0; i < depth; ++i) {
        const std::string a = numbered("a", i), b = numbered("b", i);
        head += "MATCH (" + a + ") WITH DISTINCT " + a + " AS " + b + " ORDER BY COUNT { ";
        tail = " } RETURN " + b + tail;
    }
    return head +
           repeat(
               "RETURN [", [](int) { return std::string("1"); }, ", ", "]", n) +
           tail;
}

// Enough types for the larger size: Tn from Person to Movie with the one key zqnx, Sn likewise
// with the key since, and EVERY with all the zq keys.
const Schema& many_types_schema() {
    static const Schema schema = [] {
        Schema s;
        s.set_node("Person", PropertySet{"name", "age"});
        s.set_node("Movie", PropertySet{"title"});
        PropertySet every;
        for (int i = 0; i < 1200; ++i) {
            s.set_relationship(numbered("T", i), "Person", "Movie",
                               PropertySet{numbered("zq", i, "x")});
            s.set_relationship(numbered("S", i), "Person", "Movie", PropertySet{"since"});
            every.insert(numbered("zq", i, "x"));
        }
        s.set_relationship("EVERY", "Person", "Movie", std::move(every));
        return s;
    }();
    return schema;
}

// "MATCH ({left})-[:{type}0|{type}1...{more} {zq0{key}: 1, zq1{key}: 1, ...}]->({right}) RETURN a".
std::string types_with_keys(const std::string& left, const std::string& type, int n,
                            const std::string& more, const std::string& key,
                            const std::string& right) {
    return repeat(
               "MATCH (" + left + ")-[:", [&](int i) { return numbered(type, i); }, "|", more, n) +
           repeat(
               " {", [&](int i) { return numbered("zq", i, key + ": 1"); }, ", ", "}", n) +
           "]->(" + right + ") RETURN a";
}

// "MATCH (a:Person)-[r:T0|T1...]->(b:Movie) {clause} {item(0)}, {item(1)}, ...".
std::string through_variable(int n, const std::string& clause,
                             const std::function<std::string(int)>& item) {
    return repeat(
               "MATCH (a:Person)-[r:", [](int i) { return numbered("T", i); }, "|",
               "]->(b:Movie) " + clause + " ", n) +
           repeat("", item, ", ", "", n);
}

struct Shape {
    const char* name;
    std::function<std::string(int)> query;
    const Schema& (*schema)() = people_movies_robots;
};

std::ostream& operator<<(std::ostream& out, const Shape& s) { return out << s.name; }

class LinearWorkTest : public testing::TestWithParam<Shape> {};

TEST_P(LinearWorkTest, GrowsInProportion) {
    const Schema& schema = GetParam().schema();
    const std::uint64_t small = work(GetParam().query(300), {}, schema);
    const std::uint64_t large = work(GetParam().query(1200), {}, schema);
    EXPECT_GT(small, 0u);
    EXPECT_LE(large, 6 * small) << "small " << small << ", large " << large;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LinearWorkTest,
    testing::Values(
        Shape{"labels_on_one_node", [](int n) { return labelled_node(n, ") RETURN n"); }},
        Shape{"types_on_one_relationship",
              [](int n) {
                  return repeat(
                      "MATCH (a)-[r:", [](int i) { return numbered("T", i); }, "|",
                      "]->(b) RETURN r", n);
              }},
        Shape{"labels_added_one_clause_at_a_time",
              [](int n) {
                  return repeat(
                      "", [](int i) { return numbered("MATCH (n:L", i, ")"); }, " ", " RETURN n",
                      n);
              }},
        Shape{"return_items",
              [](int n) {
                  return repeat(
                      "MATCH (p:Person) RETURN ", [](int i) { return numbered("p.name AS x", i); },
                      ", ", "", n);
              }},
        Shape{"grouping_with_items",
              [](int n) {
                  return repeat(
                      "MATCH (p:Person) WITH ", [](int i) { return numbered("p.name AS x", i); },
                      ", ", ", count(*) AS c ORDER BY p.name RETURN c", n);
              }},
        Shape{"call_subqueries",
              [](int n) {
                  return repeat(
                      "MATCH (p:Person) ",
                      [](int i) { return numbered("CALL { WITH p RETURN p.name AS n", i, " }"); },
                      " ", " RETURN p", n);
              }},
        Shape{"star_calls_in_a_large_scope",
              [](int n) {
                  return repeat(
                             "MATCH ", [](int i) { return numbered("(a", i, ":Person)"); }, ", ",
                             " ", n) +
                         repeat(
                             "", [](int) { return std::string("CALL { RETURN * }"); }, " ",
                             " RETURN a0", n);
              }},
        Shape{"union_in_call",
              [](int n) {
                  return repeat(
                      "MATCH (p:Person) CALL { ", [](int) { return std::string("RETURN p AS x"); },
                      " UNION ", " } RETURN x.name", n);
              }},
        Shape{"patterns_reusing_a_relationship",
              [](int n) {
                  return repeat(
                      "MATCH ",
                      [](int i) {
                          return numbered("(a", i, ")-[r:KNOWS]->") + numbered("(b", i, ")");
                      },
                      ", ", " RETURN r", n);
              }},
        Shape{"connected_parts",
              [](int n) {
                  return repeat(
                      "MATCH ",
                      [](int i) {
                          return numbered("(a", i, ")-[:KNOWS]->") + numbered("(a", i + 1, ")");
                      },
                      ", ", " RETURN a0", n);
              }},
        Shape{"one_label_repeated_with_keys", repeated_label_with_keys},
        Shape{"labels_then_property_reads",
              [](int n) {
                  return labelled_node(n, ") RETURN ") +
                         repeat(
                             "", [](int i) { return numbered("n.k", i); }, ", ", "", n);
              }},
        Shape{"labels_then_subqueries_adding_one",
              [](int n) {
                  return labelled_node(n, ") WHERE ") +
                         repeat(
                             "", [](int i) { return numbered("EXISTS { (n:X", i, ") }"); }, " AND ",
                             " RETURN n", n);
              }},
        // Deeper with the text, 99 levels at the larger size.
        Shape{"grouping_withs_nested_in_their_order_by",
              [](int n) { return nested_grouping_withs(n * 99 / 1200, n); }},
        Shape{"labels_kept_through_withs",
              [](int n) {
                  return labelled_node(n, ") ") +
                         repeat(
                             "", [](int) { return std::string("WITH n ORDER BY n.age"); }, " ",
                             " RETURN n", n);
              }},
        // Several types against a map of as many keys: every type and key tied, so the
        // reported type is searched for; each type with one key of the map, tied too; the ends
        // fitting no type; one type with every key; and keys read through a variable, close to
        // the first type's key, close to none, or known.
        Shape{"types_with_no_key_of_the_map",
              [](int n) { return types_with_keys("a:Person", "S", n, "", "x", "b:Movie"); },
              many_types_schema},
        Shape{"types_with_one_key_of_the_map",
              [](int n) { return types_with_keys("a:Person", "T", n, "", "x", "b:Movie"); },
              many_types_schema},
        Shape{"types_fitting_no_end",
              [](int n) { return types_with_keys("a:Movie", "T", n, "", "y", "b:Person"); },
              many_types_schema},
        Shape{"one_type_with_every_key",
              [](int n) { return types_with_keys("a:Person", "T", n, "|EVERY", "x", "b:Movie"); },
              many_types_schema},
        Shape{"keys_read_through_a_variable_of_many_types",
              [](int n) {
                  return through_variable(n, "RETURN",
                                          [](int i) { return numbered("r.zq", i, "y"); });
              },
              many_types_schema},
        Shape{"far_keys_read_through_a_variable_of_many_types",
              [](int n) {
                  return through_variable(
                      n, "RETURN", [](int i) { return numbered("r.far_from_every_key", i); });
              },
              many_types_schema},
        Shape{"known_keys_written_through_a_variable_of_many_types",
              [](int n) {
                  return through_variable(n, "SET",
                                          [](int i) { return numbered("r.zq", i, "x = 1"); });
              },
              many_types_schema}),
    [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// A context measures the work of its own thread only, from when it was made.
TEST(WorkMeterTest, CountsOnlyItsOwnThread) {
    const std::string query = labelled_node(50, ") RETURN n.name");
    const std::uint64_t alone = work(query);
    EXPECT_GT(alone, 0u);
    EXPECT_EQ(work(query, [&] { work(query); }), alone);
}

// A label written many times is tested once against each key: 1,000 copies of one label and
// 1,000 unknown keys give 1,000 findings, not a million.
TEST(RepeatedLabelTest, EachKeyReportedOncePerDistinctLabel) {
    const int n = 1000;
    const ValidationResult result =
        validate_query(repeated_label_with_keys(n), people_movies_robots());
    EXPECT_EQ(result.diagnostics.size(), static_cast<std::size_t>(n));
    for (const Diagnostic& d : result.diagnostics) {
        EXPECT_EQ(d.code, DiagnosticCode::UnknownNodeProperty);
    }
}

}  // namespace
}  // namespace tarnwick
