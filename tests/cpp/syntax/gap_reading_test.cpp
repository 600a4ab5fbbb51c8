// Where a builder reads a keyword or a sign from the text between two nodes,
// it passes blanks and comments exactly as the grammar does: every line
// break, a line comment ended by any of them, and a block comment give the
// tree that a single blank gives. (No gap follows a "/": a comment there
// would begin a line comment.)
#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"
#include "support/syntax_support.h"

namespace tarnwick::testing {
namespace {

struct Case {
    const char* query;  // "@" marks the gap
    const char* tree;   // of the query with a blank in the gap
    bool blanks_only;   // the grammar takes no comment in this gap
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.query; }

std::string with_gap(const char* query, std::string_view gap) {
    std::string out(query);
    for (std::size_t at = out.find('@'); at != std::string::npos; at = out.find('@', at))
        out.replace(at, 1, gap);
    return out;
}

bool is_comment(std::string_view gap) { return gap.find('/') != std::string_view::npos; }

class GapReading : public ::testing::TestWithParam<Case> {};

TEST_P(GapReading, EveryGapReadsAsABlank) {
    const Case& c = GetParam();
    ASSERT_EQ(built_text(with_gap(c.query, " ")), c.tree);
    for (std::string_view gap :
         {"\n", "\r\n", "\r", " // c\n", " // c\r\n", " // c\r", "// c\r\r", "/* c */"}) {
        const std::string query = with_gap(c.query, gap);
        if (c.blanks_only && is_comment(gap))
            EXPECT_FALSE(std::holds_alternative<Statement>(parse_statement(query))) << query;
        else
            EXPECT_EQ(built_text(query), c.tree) << query;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, GapReading,
    ::testing::Values(
        Case{"RETURN@DISTINCT n", "RETURN DISTINCT n", false},
        Case{"WITH@DISTINCT 1 AS x RETURN x", "{WITH DISTINCT 1 AS x} RETURN x", false},
        Case{"RETURN count@(@DISTINCT@n)", "RETURN count(DISTINCT n)", false},
        Case{"RETURN 1 UNION@ALL@RETURN 1", "RETURN 1 UNION ALL RETURN 1", false},
        Case{"OPTIONAL@MATCH (n) RETURN n", "OPTIONAL MATCH (n) RETURN n", false},
        Case{"MATCH (n)@DETACH@DELETE n", "MATCH (n) DETACH DELETE n", false},
        Case{"MATCH (n) RETURN n ORDER BY n.x@DESC",
             "MATCH (n) RETURN n ORDER BY PropertyLookup(n, x) DESC", false},
        Case{"MATCH (n) RETURN n ORDER BY n.x@DESCENDING@LIMIT 1",
             "MATCH (n) RETURN n ORDER BY PropertyLookup(n, x) DESC LIMIT 1", false},
        Case{"MERGE (n) ON@MATCH@SET n.x = 1", "MERGE (n) ON MATCH SET n.x = 1", false},
        Case{"MERGE (n) ON@CREATE@SET n.x = 1", "MERGE (n) ON CREATE SET n.x = 1", false},
        Case{"RETURN x@IS NOT NULL", "RETURN IsNotNull(x)", false},
        Case{"RETURN x IS@NOT@NULL", "RETURN IsNotNull(x)", true},
        Case{"RETURN x IS@NULL", "RETURN IsNull(x)", true}),
    testing_support::ByContent());

INSTANTIATE_TEST_SUITE_P(
    Signs, GapReading,
    ::testing::Values(
        Case{"RETURN CASE@x@WHEN 1 THEN 2 END", "RETURN CaseExpression(x, [1 -> 2], _)", false},
        Case{"RETURN CASE@WHEN x THEN 2 END", "RETURN CaseExpression(_, [x -> 2], _)", false},
        Case{"RETURN x[@..@2@]", "RETURN ListSlice(x, _, 2)", false},
        Case{"RETURN x[@1@..@]", "RETURN ListSlice(x, 1, _)", false},
        Case{"RETURN x[@1@..@2@]", "RETURN ListSlice(x, 1, 2)", false},
        Case{"MATCH (n) SET n@+=@{a: 1}", "MATCH (n) SET n += {a: 1}", false},
        Case{"MATCH (n) SET n@=@{a: 1}", "MATCH (n) SET n = {a: 1}", false},
        Case{"MATCH (a)-[*@2@..@]->(b) RETURN a", "MATCH (a)-[*2..]->(b) RETURN a", false},
        Case{"MATCH (a)-[*@2@]->(b) RETURN a", "MATCH (a)-[*2..2]->(b) RETURN a", false},
        Case{"MATCH (a)-[*2@..@3]->(b) RETURN a", "MATCH (a)-[*2..3]->(b) RETURN a", false},
        Case{"RETURN 4@/ 2@*@3", "RETURN Multiply(Divide(4, 2), 3)", false},
        Case{"RETURN 4@-@2@+@3", "RETURN Add(Subtract(4, 2), 3)", false}),
    testing_support::ByContent());

}  // namespace
}  // namespace tarnwick::testing
