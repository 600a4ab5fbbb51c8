// The nesting bound: deep text fails at once with a too-deep error, never
// exhausting a small thread stack.
#include <gtest/gtest.h>

#include <functional>

#include "support/case_names.h"
#include "support/small_stack.h"
#include "tree_printer.h"

namespace tarnwick {
namespace {

using testing::repeat;

// On a thread whose whole stack is 1 MiB.
void on_small_stack(const std::function<void()>& body) {
    testing_support::run_with_stack(testing_support::kOneMiB, body);
}

std::size_t tree_depth(const ParseTree& tree) {
    std::vector<std::uint32_t> open_ends;
    std::size_t deepest = 0;
    for (std::uint32_t i = 0; i < tree.size(); ++i) {
        while (!open_ends.empty() && open_ends.back() <= i) open_ends.pop_back();
        open_ends.push_back(tree.node(i).subtree_end);
        deepest = std::max(deepest, open_ends.size());
    }
    return deepest;
}

struct Deep {
    const char* name;
    std::string (*make)(int levels);  // a text of about that many nesting levels
    bool closed = true;               // false: the text stops inside its last level
};

void PrintTo(const Deep& d, std::ostream* os) { *os << d.name; }

const Deep kDeep[] = {
    {"parentheses", [](int n) { return "RETURN " + repeat("(", n) + "1" + repeat(")", n); }},
    {"brackets", [](int n) { return "RETURN " + repeat("[", n) + "1" + repeat("]", n); }},
    {"braces", [](int n) { return "RETURN " + repeat("{a: ", n) + "1" + repeat("}", n); }},
    {"unclosed parentheses", [](int n) { return "RETURN " + repeat("(", n); }, false},
    {"unclosed brackets", [](int n) { return "RETURN " + repeat("[", n); }, false},
    {"unclosed braces", [](int n) { return "MATCH (n " + repeat("{a: ", n); }, false},
    {"CALL subqueries", [](int n) { return repeat("CALL { ", n) + "RETURN 1" + repeat(" }", n); }},
    {"COUNT subqueries",
     [](int n) { return "RETURN " + repeat("COUNT { RETURN ", n) + "1" + repeat(" }", n); }},
    {"FOREACH",
     [](int n) { return repeat("FOREACH (x IN l | ", n) + "CREATE ()" + repeat(")", n); }},
    {"CASE",
     [](int n) { return "RETURN " + repeat("CASE WHEN x THEN ", n) + "1" + repeat(" END", n); }},
    {"pattern comprehensions",
     [](int n) { return "RETURN " + repeat("[(a {p: ", n) + "1" + repeat("})-->() | 1]", n); }},
    {"COUNT bodies with UNION and ORDER BY",
     [](int n) {
         return "RETURN " + repeat("COUNT { RETURN 1 UNION WITH 1 AS x ORDER BY ", n) + "1" +
                repeat(" }", n);
     }},
    {"list comprehensions",
     [](int n) { return "RETURN " + repeat("[x IN ", n) + "l" + repeat(" | x]", n); }},
    {"node property maps in patterns",
     [](int n) {
         return "MATCH (a {p: " + repeat("[(b)-->(c {q: ", n) + "1" + repeat("}) | 1]", n) + "})";
     }},
};

// What parsing may take of a 1 MiB stack at the bound, leaving the rest to
// the builder and the checks; unoptimised and instrumented frames are larger.
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kParseStackBudget = std::size_t{1} << 18;
#else
constexpr std::size_t kParseStackBudget = (std::size_t{1} << 20) - (std::size_t{1} << 16);
#endif

class TooDeep : public ::testing::TestWithParam<Deep> {};

TEST_P(TooDeep, HundredThousandLevelsFailCleanlyOnAOneMebibyteStack) {
    const std::string query = GetParam().make(100000);
    GrammarError error;
    bool rejected = false;
    on_small_stack([&] {
        ParseOutcome outcome = parse_cypher(Rule::cypher, query);
        if (auto* e = std::get_if<GrammarError>(&outcome)) {
            error = *e;
            rejected = true;
        }
    });
    ASSERT_TRUE(rejected);
    EXPECT_TRUE(error.too_deep);
    EXPECT_TRUE(error.expected.empty());
    EXPECT_GT(error.position, 0u);
    EXPECT_LT(error.position, query.size() / 2);
    const std::string text = syntax_error_text(error);
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "  = query nests too deeply (more than " +
                                                     std::to_string(kMaxNestingDepth) + " levels)");
}

// Just inside the bound a text parses on a small stack, well within it, and
// its tree stays within the published depth.
TEST_P(TooDeep, JustInsideTheBoundParses) {
    for (int levels = static_cast<int>(kMaxNestingDepth); levels > 0; --levels) {
        const std::string query = GetParam().make(levels);
        ParseStats stats;
        ParseOutcome outcome;
        on_small_stack([&] { outcome = parse_cypher(Rule::cypher, query, &stats); });
        if (auto* e = std::get_if<GrammarError>(&outcome)) {
            if (e->too_deep) continue;  // the construct costs more than one level
            // Within the bound only an unclosed text may fail, and only where it stops.
            EXPECT_FALSE(GetParam().closed) << "ordinary error at " << levels << " levels";
            EXPECT_EQ(e->position, query.size());
            return;
        }
        EXPECT_LE(stats.max_depth, kMaxNestingDepth);
        EXPECT_GE(stats.max_depth, kMaxNestingDepth - 2);
        EXPECT_LT(stats.stack_bytes, kParseStackBudget) << "parse stack at the bound";
        EXPECT_LE(tree_depth(std::get<ParseTree>(outcome)), kMaxTreeDepth);
        EXPECT_TRUE(GetParam().closed) << "an unclosed text parsed";
        return;
    }
    ADD_FAILURE() << "every level count from the bound down was too deep";
}

INSTANTIATE_TEST_SUITE_P(Constructs, TooDeep, ::testing::ValuesIn(kDeep),
                         testing_support::ByContent());

TEST(NestingBound, PointsWhereTheLevelPastTheBoundBegins) {
    const int parens = static_cast<int>(kMaxNestingDepth) + 1;  // one level more than allowed
    const GrammarError error =
        testing::parse_error("RETURN " + repeat("(", parens) + "1" + repeat(")", parens));
    EXPECT_TRUE(error.too_deep);
    EXPECT_FALSE(error.out_of_stack);
    EXPECT_EQ(error.position, 7u + parens - 1);  // at the last "("
    EXPECT_EQ(error.line, 1u);
    EXPECT_EQ(error.column, 8u + parens - 1);
    EXPECT_TRUE(std::holds_alternative<ParseTree>(parse_cypher(
        Rule::cypher, "RETURN " + repeat("(", parens - 1) + "1" + repeat(")", parens - 1))));
}

// Past the bound every reading fails: a list literal that is too deep is
// tried as a comprehension as well, and the parse still reports the bound.
TEST(NestingBound, AbortsTheWholeParse) {
    const std::string query = "RETURN [x IN " + repeat("[", 200) + " | x], 1";
    const GrammarError error = testing::parse_error(query);
    EXPECT_TRUE(error.too_deep);
    EXPECT_EQ(error.line_text, query);
}

}  // namespace
}  // namespace tarnwick
