/*
 * Tests the query generator through its public surface: `new_generator` builds a `CypherGenerator`
 * from a schema and an optional seed, and `generate` turns a query-type name into either a query
 * string or a `CypherError`. Each call advances the generator's public `rng_state`, so tests copy
 * that state, replay the expected draws on the copy with the random-source functions, and compare.
 * The fixed expected strings pin down the exact sequence of draws, so changing any draw's order or
 * range shifts every later output.
 */
#include "generator/query_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/schemas.h"

namespace tarnwick {
namespace {

// A fresh schema per call, so every test starts from the same worked example and its output
// depends only on the seed and the order of calls.
Schema people_schema() { return testing_support::worked_example(); }

// A non-string result records a failure naming the type but still returns an empty string, so the
// loop goes on and the comparison that follows fails as well.
std::string must_generate(CypherGenerator& g, std::string_view type) {
    GenerateResult r = generate(g, type);
    EXPECT_TRUE(std::holds_alternative<std::string>(r)) << type;
    return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : std::string();
}

// One generator serves all thirteen types in `kQueryTypes` order, so each expected string also
// depends on every draw made for the types before it.
TEST(QueryGenerator, SeedFortyTwoOneOfEach) {
    const std::vector<std::string> expected = {
        "MATCH (n:Person) RETURN n LIMIT 50",
        "MATCH (n:Person) WHERE n.name = \"Alice\" RETURN n.name",
        "CREATE (n:City) RETURN n",
        "MERGE (n:Person {email: \"Carol\", name: true}) RETURN n",
        "MATCH (n:City) RETURN count(n) AS result",
        "MATCH (a:Person)-[r:WORKS_FOR]->(b:Company) RETURN a, r, b",
        "MATCH (a:Person),(b:City) CREATE (a)-[r:LIVES_IN]->(b) RETURN r",
        "MATCH (n:Person) SET n.email = \"Zelto\" RETURN n",
        "MATCH (n:City) DETACH DELETE n",
        "MATCH (n:Company) WITH n.name AS val RETURN count(*)",
        "MATCH (n:Company) RETURN DISTINCT n.name LIMIT 32",
        "MATCH (n:Person) RETURN n ORDER BY n.age DESC",
        "MATCH (n:Person) UNWIND n.email AS item RETURN item",
    };
    CypherGenerator g = new_generator(people_schema(), 42);
    // Guards the indexing into `expected` below; adding a query type means adding its string here
    // in the same position.
    ASSERT_EQ(kQueryTypes.size(), expected.size());
    for (std::size_t i = 0; i < kQueryTypes.size(); ++i) {
        EXPECT_EQ(must_generate(g, kQueryTypes[i]), expected[i]) << kQueryTypes[i];
    }
}

// Five calls in a row on one seed differ only because the state advances between them; the last
// two show parameters as property values.
TEST(QueryGenerator, SeedFortyTwoFiveCreates) {
    const std::vector<std::string> expected = {
        "CREATE (n:Person {name: false}) RETURN n",
        "CREATE (n:Company {name: \"hello\"}) RETURN n",
        "CREATE (n:Company {name: 55, founded: \"Alice\"}) RETURN n",
        "CREATE (n:Company {founded: $value}) RETURN n",
        "CREATE (n:Company {name: $value, founded: $name}) RETURN n",
    };
    CypherGenerator g = new_generator(people_schema(), 42);
    for (const std::string& want : expected) EXPECT_EQ(must_generate(g, "create"), want);
}

TEST(QueryGenerator, UnknownTypeFailsAndDrawsNothing) {
    CypherGenerator g = new_generator(people_schema(), 5);
    // Type names are matched exactly: a capital letter, a trailing blank or an empty name is
    // unknown.
    for (std::string_view bad : {"Match_return", "match_return ", "", "nope"}) {
        const RngState before = g.rng_state;
        GenerateResult r = generate(g, bad);
        ASSERT_TRUE(std::holds_alternative<CypherError>(r));
        EXPECT_EQ(std::get<CypherError>(r).display(),
                  "Generator error: Unknown query type: " + std::string(bad));
        // Equal states show the unknown name is rejected before any draw is made.
        EXPECT_EQ(before, g.rng_state);
    }
}

// An empty schema has no labels and no relationship types, so every type falls back to the label
// "Node", and the relationship types fall back to plain node queries.
TEST(QueryGenerator, SchemaWithoutLabelsOrTypesUsesNode) {
    CypherGenerator g = new_generator(Schema{}, 1);
    for (int i = 0; i < 30; ++i) {
        const std::string q = must_generate(g, "match_return");
        // `rfind(..., 0) == 0` is a prefix test, since match_return may append more after the
        // pattern.
        EXPECT_EQ(q.rfind("MATCH (n:Node) RETURN n", 0), 0U) << q;
        EXPECT_EQ(must_generate(g, "create"), "CREATE (n:Node) RETURN n");
        EXPECT_EQ(must_generate(g, "merge"), "MERGE (n:Node) RETURN n");
        EXPECT_EQ(must_generate(g, "match_relationship"), "MATCH (n:Node) RETURN n");
        EXPECT_EQ(must_generate(g, "create_relationship"), "CREATE (n:Node) RETURN n");
        EXPECT_EQ(must_generate(g, "match_set"), "MATCH (n:Node) RETURN n");
        EXPECT_EQ(must_generate(g, "with_chain"), "MATCH (n:Node) WITH n AS val RETURN count(*)");
    }
    // Nothing in these shapes draws, so the state never moved.
    const RngState before = g.rng_state;
    must_generate(g, "match_delete");
    must_generate(g, "aggregation");
    EXPECT_EQ(before, g.rng_state);
}

// order_by without a property still draws D, and unwind with one still draws
// the value list: a generator over the same words as a twin stays in step.
TEST(QueryGenerator, HiddenDrawsKeepLaterQueriesInStep) {
    // A label with no properties: the twin replays the draws order_by still makes, so later
    // queries keep the same state as with a property.
    Schema bare;
    bare.set_node("L", {});
    CypherGenerator g = new_generator(bare, 3);
    for (int i = 0; i < 20; ++i) {
        RngState twin = g.rng_state;
        const std::string q = must_generate(g, "order_by");
        // `below(twin, 1)` always yields 0 but still consumes a word.
        below(twin, 1);  // the label; a label without properties draws no property
        chance(twin, kChanceHalf);
        // One chance in three of a LIMIT between 1 and 50, drawn only on that branch.
        if (below(twin, 3) == 0) random_range_inclusive(twin, 1, 50);
        EXPECT_EQ(twin, g.rng_state) << q;
        EXPECT_EQ(q.find("DESC"), std::string::npos);
    }
    Schema one;
    one.set_node("L", {"p"});
    CypherGenerator h = new_generator(one, 3);
    for (int i = 0; i < 20; ++i) {
        RngState twin = h.rng_state;
        EXPECT_EQ(must_generate(h, "unwind"), "MATCH (n:L) UNWIND n.p AS item RETURN item");
        below(twin, 1);  // the label
        below(twin, 1);  // the property
        // Two to four list values are drawn even though the output uses `n.p` and shows none of
        // them.
        const std::uint32_t n = below(twin, 3) + 2;
        for (std::uint32_t v = 0; v < n; ++v) {
            // Each value first draws one of four kinds, then one draw for that kind's value.
            switch (below(twin, 4)) {
                case 0:
                    below(twin, 5);
                    break;
                case 1:
                    random_range_inclusive(twin, 1, 100);
                    break;
                case 2:
                    chance(twin, kChanceHalf);
                    break;
                default:
                    below(twin, 4);
                    break;
            }
        }
        EXPECT_EQ(twin, h.rng_state);
    }
}

TEST(QueryGenerator, LabelWithoutProperties) {
    Schema s;
    s.set_node("L", {});
    CypherGenerator g = new_generator(s, 9);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(must_generate(g, "match_set"), "MATCH (n:L) RETURN n");
        EXPECT_EQ(must_generate(g, "with_chain"), "MATCH (n:L) WITH n AS val RETURN count(*)");
        EXPECT_EQ(must_generate(g, "create"), "CREATE (n:L) RETURN n");
        EXPECT_EQ(must_generate(g, "aggregation"), "MATCH (n:L) RETURN count(n) AS result");
        const std::string u = must_generate(g, "unwind");
        ASSERT_EQ(u.rfind("UNWIND [", 0), 0U) << u;
        // 8 is the length of "UNWIND [", so `list` is the text between the brackets.
        const std::string list = u.substr(8, u.find("] AS item RETURN item") - 8);
        const auto commas = std::count(list.begin(), list.end(), ',');
        // One to three commas means two to four values, the same count `below(twin, 3) + 2` gives
        // above.
        EXPECT_GE(commas, 1) << u;
        EXPECT_LE(commas, 3) << u;
    }
}

TEST(QueryGenerator, EndpointsNeedNotBeNodeLabels) {
    Schema s;
    // The endpoint labels exist only on the relationship; relationship queries use them as
    // written, while node-only queries still see no node labels.
    s.set_relationship("LINKS", "Ghost", "Phantom", {"w"});
    CypherGenerator g = new_generator(s, 2);
    for (int i = 0; i < 10; ++i) {
        const std::string m = must_generate(g, "match_relationship");
        EXPECT_TRUE(m == "MATCH (a:Ghost)-[r:LINKS]->(b:Phantom) RETURN a, r, b" ||
                    m == "OPTIONAL MATCH (a:Ghost)-[r:LINKS]->(b:Phantom) RETURN a, r, b")
            << m;
        EXPECT_EQ(must_generate(g, "create_relationship"),
                  "MATCH (a:Ghost),(b:Phantom) CREATE (a)-[r:LINKS]->(b) RETURN r");
        // No node labels at all: "Node" everywhere else.
        EXPECT_EQ(must_generate(g, "match_delete"), "MATCH (n:Node) DETACH DELETE n");
    }
}

// Names go in exactly as stored: no backticks, no escaping, even when the
// result is no longer a parseable query.
TEST(QueryGenerator, NamesAreInsertedUnchanged) {
    Schema s;
    s.set_node("My Label", {"a`b"});
    CypherGenerator g = new_generator(s, 4);
    // The space and the backtick go into the query as stored.
    EXPECT_EQ(must_generate(g, "match_delete"), "MATCH (n:My Label) DETACH DELETE n");
    EXPECT_EQ(must_generate(g, "with_chain"),
              "MATCH (n:My Label) WITH n.a`b AS val RETURN count(*)");
}

TEST(QueryGenerator, TwinsAgreeAndCopiesAreIndependent) {
    CypherGenerator a = new_generator(people_schema(), 7);
    CypherGenerator b = new_generator(people_schema(), 7);
    for (int i = 0; i < 200; ++i) {
        const std::string_view type = kQueryTypes[i % kQueryTypes.size()];
        ASSERT_EQ(must_generate(a, type), must_generate(b, type));
    }
    // Without a seed the two generators start from different states, so twenty creates in a row
    // are not expected to match.
    CypherGenerator u1 = new_generator(people_schema(), std::nullopt);
    CypherGenerator u2 = new_generator(people_schema(), std::nullopt);
    std::string s1, s2;
    for (int i = 0; i < 20; ++i) {
        s1 += must_generate(u1, "create");
        s2 += must_generate(u2, "create");
    }
    EXPECT_NE(s1, s2);
}

TEST(QueryGenerator, ExtremeSeeds) {
    for (std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{1}, ~std::uint64_t{0}}) {
        CypherGenerator g = new_generator(people_schema(), seed);
        // The seed maps straight to `seed_state(seed)`, with no special case for 0 or all ones,
        // and every type still yields non-empty text from those states.
        EXPECT_EQ(g.rng_state, seed_state(seed));
        for (std::string_view type : kQueryTypes) EXPECT_FALSE(must_generate(g, type).empty());
    }
}

}  // namespace
}  // namespace tarnwick
