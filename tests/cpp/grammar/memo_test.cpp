// The memo: the same trees and errors as the plain engine, and a number of
// rule invocations that grows linearly with nesting.
#include <gtest/gtest.h>

#include "parser/grammar/parser.h"
#include "random_queries.h"
#include "support/case_names.h"
#include "tree_printer.h"
#include "typical_queries.h"

namespace tarnwick {
namespace {

using testing::repeat;

// One parse's visible outcome: the tree, or the error position and list.
struct Outcome {
    bool matched;
    std::vector<ParseNode> nodes;
    std::uint32_t position;
    std::vector<Rule> expected;
};

// `fast` turns on the memo and the first-byte tests; without them every rule
// runs exactly as the grammar reads.
Outcome run(std::string_view query, bool fast) {
    grammar::Parser parser;
    parser.reset(query);
    parser.set_memo(fast);
    parser.set_first_byte_tests(fast);
    Outcome out{};
    out.matched = parser.run(Rule::cypher);
    if (out.matched) {
        out.nodes = parser.take_tree({}).nodes();
    } else {
        out.position = parser.attempt_position();
        out.expected = parser.expected_rules();
    }
    return out;
}

bool same(const Outcome& a, const Outcome& b) {
    if (a.matched != b.matched) return false;
    if (!a.matched) return a.position == b.position && a.expected == b.expected;
    if (a.nodes.size() != b.nodes.size()) return false;
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        const ParseNode& x = a.nodes[i];
        const ParseNode& y = b.nodes[i];
        if (x.rule != y.rule || x.start != y.start || x.end != y.end ||
            x.subtree_end != y.subtree_end) {
            return false;
        }
    }
    return true;
}

// Seeds rich in the constructs that re-run memoised rules.
std::vector<std::string> seeds() {
    std::vector<std::string> out = bench::kTypicalQueries;
    const char* extra[] = {
        "RETURN [x IN [y IN [1, 2] | y] WHERE x > 1 | [x[0], x[1 .. 2]]], x[a..b][0]",
        "MATCH (n) CALL { WITH n MATCH (n)-->(m) RETURN m UNION RETURN n AS m } RETURN m",
        "RETURN COUNT { MATCH (a) WITH a RETURN a }, COLLECT { CALL { RETURN 1 AS x } RETURN x }",
        "MATCH (a) SET a.x = 1 WITH a FOREACH (y IN [1] | SET a.y = y REMOVE a:B) RETURN a",
        "RETURN any(x IN l WHERE x > 0), any(x), reduce(s = 0, x IN l | s + x), f(1, [2])",
        "RETURN [(a)-->(b) WHERE b.x > 1 | b.name], [(a)], CASE WHEN a THEN [1] ELSE {a: 1} END",
    };
    out.insert(out.end(), std::begin(extra), std::end(extra));
    return out;
}

// Every mutation of every seed (one character deleted, one inserted, the
// text cut short) parses to the same outcome as in the plain engine.
TEST(Memo, SameOutcomeAsThePlainEngine) {
    const char inserts[] = {'(', ']', ',', '|', ' ', 'x'};
    std::size_t compared = 0;
    for (const std::string& seed : seeds()) {
        std::vector<std::string> variants = {seed};
        for (std::size_t i = 0; i < seed.size(); ++i) {
            variants.push_back(seed.substr(0, i));
            variants.push_back(seed.substr(0, i) + seed.substr(i + 1));
            variants.push_back(seed.substr(0, i) + inserts[i % 6] + seed.substr(i));
        }
        for (const std::string& v : variants) {
            ASSERT_TRUE(same(run(v, true), run(v, false))) << v;
            ++compared;
        }
    }
    EXPECT_GT(compared, 10000u);
}

// Random nested queries, half of them broken by a mutation, agree as well.
TEST(Memo, SameOutcomeOnRandomNestedQueries) {
    testing::RandomQueries random(20261216);
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string q = random.query(random.pick(4));
        if (random.pick(2)) q = random.mutate(q);
        const Outcome fast = run(q, true);
        ASSERT_TRUE(same(fast, run(q, false))) << q;
        accepted += fast.matched;
    }
    EXPECT_GT(accepted, 600);
}

struct Nesting {
    const char* name;
    std::string (*make)(int depth);
};

void PrintTo(const Nesting& n, std::ostream* os) { *os << n.name; }

const Nesting kNestings[] = {
    {"parentheses", [](int d) { return "RETURN " + repeat("(", d) + "1" + repeat(")", d); }},
    {"list comprehensions",
     [](int d) { return "RETURN " + repeat("[x IN ", d) + "l" + repeat(" | x]", d); }},
    {"slices", [](int d) { return "RETURN " + repeat("x[", d) + "1" + repeat(" ..]", d); }},
    {"pattern comprehensions",
     [](int d) { return "RETURN " + repeat("[(a {p: ", d) + "1" + repeat("})-->() | 1]", d); }},
    {"quantifiers then calls",
     [](int d) { return "RETURN " + repeat("any(x IN ", d) + "l" + repeat(", 2)", d); }},
    {"CALL subqueries",
     [](int d) { return repeat("CALL { MATCH (n) WITH n ", d) + "RETURN n" + repeat(" }", d); }},
    {"COUNT subqueries",
     [](int d) {
         return "RETURN " + repeat("COUNT { MATCH (n) RETURN ", d) + "1" + repeat(" }", d);
     }},
    {"COLLECT subqueries",
     [](int d) {
         return "RETURN " + repeat("COLLECT { WITH 1 AS x RETURN ", d) + "1" + repeat(" }", d);
     }},
    {"FOREACH",
     [](int d) { return repeat("FOREACH (x IN l | ", d) + "CREATE ()" + repeat(")", d); }},
    {"CASE",
     [](int d) { return "RETURN " + repeat("CASE x WHEN 1 THEN ", d) + "1" + repeat(" END", d); }},
    {"maps", [](int d) { return "RETURN " + repeat("{a: ", d) + "1" + repeat("}", d); }},
};

class LinearNesting : public ::testing::TestWithParam<Nesting> {};

std::uint64_t calls(const std::string& query) {
    ParseStats stats;
    const ParseOutcome outcome = parse_cypher(Rule::cypher, query, &stats);
    EXPECT_TRUE(std::holds_alternative<ParseTree>(outcome)) << query;
    return stats.rule_calls;
}

// Forty levels cost about twice what twenty cost: each level adds the same
// number of rule invocations.
TEST_P(LinearNesting, InvocationsGrowLinearly) {
    const auto c20 = calls(GetParam().make(20));
    const auto c40 = calls(GetParam().make(40));
    const auto c60 = calls(GetParam().make(60));
    EXPECT_LE(c40, 2 * c20 + 200) << c20 << " " << c40;
    EXPECT_EQ(c60 - c40, c40 - c20) << c20 << " " << c40 << " " << c60;
    EXPECT_LT(c40, 40u * 400u);
}

INSTANTIATE_TEST_SUITE_P(Constructs, LinearNesting, ::testing::ValuesIn(kNestings),
                         testing_support::ByContent());

// Re-runs at one position used to copy the replayed rules each time, which
// doubles the list of expected rules per level; it stays linear.
TEST(Memo, AttemptRecordStaysLinear) {
    for (const char* piece : {"[x IN [y IN a[ ", "[x [x9 ", "[x IN a[", "[y IN a[ ["}) {
        ParseStats s10, s20;  // both within the nesting bound
        parse_cypher(Rule::cypher, "RETURN " + repeat(piece, 10), &s10);
        parse_cypher(Rule::cypher, "RETURN " + repeat(piece, 20), &s20);
        EXPECT_LE(s20.record_size, 2 * s10.record_size + 16) << piece;
        EXPECT_LE(s20.rule_calls, 2 * s10.rule_calls + 64) << piece;
    }
}

// Without the memo the same texts double their work per level.
TEST(Memo, PlainEngineIsExponentialOnNesting) {
    for (const Nesting& n : {kNestings[1], kNestings[5], kNestings[2]}) {
        grammar::Parser parser;
        ParseStats s8, s12;
        for (auto [depth, stats] : {std::pair{8, &s8}, std::pair{12, &s12}}) {
            const std::string query = n.make(depth);
            parser.reset(query);
            parser.set_memo(false);
            EXPECT_TRUE(parser.run(Rule::cypher));
            parser.fill_stats(*stats);
        }
        EXPECT_GT(s12.rule_calls, 10 * s8.rule_calls) << n.name;
    }
}

}  // namespace
}  // namespace tarnwick
