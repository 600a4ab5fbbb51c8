// Syntax errors: furthest position, expected rules, line and column, message.
#include <gtest/gtest.h>

#include "support/case_names.h"
#include "tree_printer.h"

namespace tarnwick {
namespace {

using testing::parse_error;

// Pairs a query with the exact text syntax_error_text must give for it.
struct MessageCase {
    const char* query;
    const char* message;
};

// Prints only the query, so a failing parameter shows its input instead of raw bytes.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.query; }

class Message : public ::testing::TestWithParam<MessageCase> {};

// Compares the whole text: the arrow line with line:column, the gutter, the source line, the caret
// line ending in "^---", and the expected list.
TEST_P(Message, IsTheSixLineText) {
    EXPECT_EQ(syntax_error_text(parse_error(GetParam().query)), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Message,
    ::testing::Values(
        MessageCase{"", " --> 1:1\n  |\n1 | \n  | ^---\n  |\n  = expected statement"},
        MessageCase{"MATCH (n",
                    " --> 1:9\n  |\n1 | MATCH (n\n  |         ^---\n  |\n"
                    "  = expected node_labels or properties"},
        MessageCase{"MATCH (desc) RETURN desc",
                    " --> 1:8\n  |\n1 | MATCH (desc) RETURN desc\n  |        ^---\n  |\n"
                    "  = expected node_labels, properties, or variable"},
        MessageCase{"MATCH (n)\n\tRETURN",
                    " --> 2:8\n  |\n2 | \tRETURN\n  | \t      ^---\n  |\n"
                    "  = expected not_expr"},
        MessageCase{"RETURN 1 RETURN 2",
                    " --> 1:10\n  |\n1 | RETURN 1 RETURN 2\n  |          ^---\n  |\n"
                    "  = expected EOI, union_clause, order_clause, skip_clause, limit_clause, "
                    "or_kw, xor_kw, and_kw, comparison_op, or postfix_op"},
        MessageCase{"   ", " --> 1:4\n  |\n1 |    \n  |    ^---\n  |\n  = expected statement"},
        MessageCase{"MATCH (n)\rRETURN",
                    " --> 1:17\n  |\n1 | MATCH (n)RETURN\n  |                ^---\n  |\n"
                    "  = expected not_expr"},
        MessageCase{"\n\n\n\n\n\n\n\n\nRETURN",
                    "  --> 10:7\n   |\n10 | RETURN\n   |       ^---\n   |\n"
                    "   = expected not_expr"},
        MessageCase{"RETURN 'é' + ",
                    " --> 1:14\n  |\n1 | RETURN 'é' + \n  |              ^---\n  |\n"
                    "  = expected atom"}),
    testing_support::ByContent());

struct PositionCase {
    const char* query;
    std::uint32_t line;
    std::uint32_t column;
    // An empty string skips the check because *c.expected is then false.
    const char* expected;  // the last message line after "expected "; empty: not checked
};

void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.query; }

class Position : public ::testing::TestWithParam<PositionCase> {};

TEST_P(Position, PointsAtTheFurthestFailedRule) {
    const PositionCase& c = GetParam();
    const GrammarError error = parse_error(c.query);
    // Confirms these are plain syntax errors and not nesting stops.
    EXPECT_FALSE(error.too_deep);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
    if (*c.expected) {
        const std::string text = syntax_error_text(error);
        // 11 is the length of "= expected ", so the substring is the list after the last such
        // marker.
        EXPECT_EQ(text.substr(text.rfind("= expected ") + 11), c.expected) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rejections, Position,
    ::testing::Values(
        PositionCase{"// only a comment", 1, 18, "statement"},
        PositionCase{"/* open", 1, 1, "statement"}, PositionCase{"/* a */ /* b", 1, 9, "statement"},
        PositionCase{"CALL db.labels", 1, 6, "explicit_procedure_invocation"},
        PositionCase{"CALL util.create.node()", 1, 6, "explicit_procedure_invocation"},
        PositionCase{"CALL db.create.node()", 1, 6, "explicit_procedure_invocation"},
        PositionCase{"MATCH (n) RETURN n;;", 1, 20, "EOI"},
        PositionCase{"RETURN 1; RETURN 2", 1, 11, "EOI"},
        PositionCase{"MATCH (n)\r\nRETURN", 2, 7, "not_expr"},
        PositionCase{"MATCH (n) RETURN n.count", 1, 20, "property_key_name"},
        PositionCase{"RETURN 0X1F", 1, 9, ""}, PositionCase{"RETURN .5", 1, 8, "not_expr"},
        PositionCase{"RETURN 1e5", 1, 9, ""}, PositionCase{"RETURN x IS /*c*/ NULL", 1, 10, ""},
        PositionCase{"RETURN 'it''s'", 1, 12, ""}, PositionCase{"RETURN [1,]", 1, 11, "not_expr"},
        PositionCase{"CREATE (n) MATCH (m) RETURN m", 1, 12, ""},
        PositionCase{"RETURN *, x", 1, 9, ""},
        PositionCase{"MATCH (n) RETURN n LIMIT 2 SKIP 1", 1, 28, ""},
        PositionCase{"MATCH (n) WITH n WHERE n.x > 1 ORDER BY n.x RETURN n", 1, 32, ""},
        PositionCase{"MERGE (a), (b)", 1, 10, ""}),
    testing_support::ByContent());

TEST(GrammarError, FieldsOfAnError) {
    const GrammarError error = parse_error("MATCH (n)\n  RETURN n ORDER n");
    EXPECT_EQ(error.position, 21u);
    EXPECT_EQ(error.line, 2u);
    EXPECT_EQ(error.column, 12u);
    EXPECT_EQ(error.line_text, "  RETURN n ORDER n");
    // Sorted by rule value, without duplicates.
    for (std::size_t i = 1; i < error.expected.size(); ++i) {
        // Strictly increasing neighbours prove both the order and the absence of duplicates.
        EXPECT_LT(error.expected[i - 1], error.expected[i]);
    }
}

TEST(GrammarError, CaretCopiesTabsAndCountsCharacters) {
    // A tab stays a tab; a wide or non-ASCII character is one blank.
    const std::string text = syntax_error_text(parse_error("RETURN\t'日本' +"));
    // The caret line has six blanks for RETURN, then the tab, then six blanks for '日本' +, which
    // places the caret at column 14.
    EXPECT_NE(text.find("\n  |       \t      ^---\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(0, 9), " --> 1:14");
}

}  // namespace
}  // namespace tarnwick
