// Long left-folded chains are checked without recursion per operand, on a small stack.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fixture.h"
#include "support/small_stack.h"

namespace tarnwick {
namespace {

using testing_support::people_movies_robots;

constexpr std::size_t kTerms = 200000;

// On a thread whose whole stack is 1 MiB.
void on_small_stack(const std::function<void()>& body) {
    testing_support::run_with_stack(testing_support::kOneMiB, body);
}

std::string chain(const std::string& head, const std::string& step, std::size_t terms) {
    std::string out = head;
    out.reserve(head.size() + step.size() * terms);
    for (std::size_t i = 1; i < terms; ++i) out += step;
    return out;
}

struct ChainCase {
    std::string name;
    std::string (*query)();  // made in the test, not when the cases are listed
    std::size_t errors;
};

class DeepChainTest : public testing::TestWithParam<ChainCase> {};

TEST_P(DeepChainTest, ChecksEveryTerm) {
    const ChainCase& c = GetParam();
    ValidationResult result;
    on_small_stack([&] { result = validate_query(c.query(), people_movies_robots()); });
    EXPECT_TRUE(result.syntax_errors().empty()) << result.errors().front().substr(0, 200);
    EXPECT_EQ(result.errors().size(), c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, DeepChainTest,
    testing::Values(
        ChainCase{"Sum", [] { return "RETURN " + chain("1", " + 1", kTerms); }, 0},
        // Every operand is visited: each unbound x is reported.
        ChainCase{"UnboundOperands", [] { return "RETURN " + chain("x", " - x", kTerms); }, kTerms},
        ChainCase{"Comparison", [] { return "RETURN " + chain("1", " < 1", kTerms); }, 0},
        ChainCase{"Boolean",
                  [] {
                      return "MATCH (n:Person) WHERE " + chain("n.age", " OR n.nme", kTerms) +
                             " RETURN n";
                  },
                  kTerms - 1},
        ChainCase{"Not", [] { return "RETURN " + chain("", "NOT ", kTerms) + "true"; }, 0},
        ChainCase{"Lookups",
                  [] { return "MATCH (n:Person) RETURN n.name" + chain("", ".a", kTerms); }, 0},
        ChainCase{"Subscripts", [] { return "RETURN [1]" + chain("", "[0]", kTerms); }, 0},
        ChainCase{"Aggregate",
                  [] {
                      return "MATCH (n:Person) WHERE " + chain("1", " + 1", kTerms) +
                             " + count(n) > 0 RETURN n";
                  },
                  1}),
    [](const testing::TestParamInfo<ChainCase>& info) { return info.param.name; });

// Every term of a long chain is corrected at its own place, also without recursion per
// operand.
TEST(DeepChainCorrectionTest, FixesEveryTerm) {
    const std::string query = "MATCH (n:Person) RETURN " + chain("n.nme", " + n.nme", kTerms);
    ValidationResult result;
    on_small_stack([&] { result = validate_query(query, people_movies_robots()); });
    EXPECT_EQ(result.errors().size(), kTerms);
    EXPECT_EQ(result.fixed_query,
              "MATCH (n:Person) RETURN " + chain("n.name", " + n.name", kTerms));
}

}  // namespace
}  // namespace tarnwick

namespace tarnwick {
namespace {

// Subqueries, FOREACH bodies and comprehensions recurse as the text nests; at the parser's
// nesting bound that still fits a 1 MiB stack.
struct NestCase {
    std::string name;
    std::string prefix, open, middle, close;
};

std::string nested(const NestCase& c, int depth) {
    std::string q = c.prefix;
    for (int i = 0; i < depth; ++i) q += c.open;
    q += c.middle;
    for (int i = 0; i < depth; ++i) q += c.close;
    return q;
}

class DeepNestingTest : public testing::TestWithParam<NestCase> {};

TEST_P(DeepNestingTest, DeepestAcceptedNestingFitsSmallStack) {
    const NestCase& c = GetParam();
    int depth = 110;
    ValidationResult result;
    // The deepest nesting the parser accepts; the parse itself runs on the small stack too.
    for (; depth > 0; --depth) {
        on_small_stack([&] { result = validate_query(nested(c, depth), people_movies_robots()); });
        if (result.syntax_errors().empty()) break;
    }
    ASSERT_GT(depth, 20);
    EXPECT_TRUE(result.errors().empty()) << result.errors().front();
}

INSTANTIATE_TEST_SUITE_P(
    Nesting, DeepNestingTest,
    testing::Values(NestCase{"CallSubqueries", "MATCH (n:Person) ", "CALL { WITH n ",
                             "RETURN n AS n", " } RETURN n AS n"},
                    NestCase{"CountSubqueries", "MATCH (n:Person) RETURN ",
                             "COUNT { MATCH (n) WHERE ", "true", " > 0 RETURN n } > 0"},
                    NestCase{"Foreach", "MATCH (n:Person) ", "FOREACH (x IN [1] | ",
                             "SET n.name = x", ")"},
                    NestCase{"PatternComprehensions", "RETURN ",
                             "[(a:Person)-[:KNOWS]->(b:Person) | ", "b.name", "]"},
                    NestCase{"ListComprehensions", "RETURN ", "[x IN [1] | ", "x", "]"}),
    [](const testing::TestParamInfo<NestCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tarnwick
