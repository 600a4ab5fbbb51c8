// Flags that record an optional keyword are read from that keyword alone:
// never from names, strings, comments or sub-expressions.
#include <gtest/gtest.h>

#include "support/case_names.h"
#include "support/syntax_support.h"

namespace tarnwick::testing {
namespace {

// Each case is a query and the printed tree it must build.
struct Case {
    const char* query;
    const char* tree;
};

// Makes gtest name a failing parameter by its query text.
void PrintTo(const Case& c, std::ostream* os) { *os << c.query; }

class KeywordFlag : public ::testing::TestWithParam<Case> {};

TEST_P(KeywordFlag, ReadOnlyFromTheKeyword) {
    EXPECT_EQ(built_text(GetParam().query), GetParam().tree);
}

// Neither a string 'all', a name containing "all" nor a comment with "all" sets ALL. The real
// keyword sets it in any case, with a comment before it, or written directly against UNION.
INSTANTIATE_TEST_SUITE_P(
    UnionAll, KeywordFlag,
    ::testing::Values(Case{"RETURN 1 UNION RETURN 'all'", "RETURN 1 UNION RETURN 'all'"},
                      Case{"RETURN 1 UNION MATCH (n) RETURN n.allowed",
                           "RETURN 1 UNION MATCH (n) RETURN PropertyLookup(n, allowed)"},
                      Case{"RETURN 1 UNION /* all */ RETURN 2", "RETURN 1 UNION RETURN 2"},
                      Case{"RETURN 1 union /* c */ all RETURN 2", "RETURN 1 UNION ALL RETURN 2"},
                      Case{"RETURN 1 UNIONALL RETURN 2", "RETURN 1 UNION ALL RETURN 2"}),
    testing_support::ByContent());

// Neither a name starting with optional nor a backquoted `optional` property sets the flag.
// OPTIONALMATCH with no blank still reads as OPTIONAL MATCH.
INSTANTIATE_TEST_SUITE_P(
    Optional, KeywordFlag,
    ::testing::Values(Case{"MATCH (optional_x) RETURN 1", "MATCH (optional_x) RETURN 1"},
                      Case{"OPTIONALMATCH (n)", "OPTIONAL MATCH (n)"},
                      Case{"MATCH (n) WHERE n.`optional` RETURN n",
                           "MATCH (n) WHERE PropertyLookup(n, `optional`) RETURN n"}),
    testing_support::ByContent());

// "distinctive" splits into DISTINCT followed by the variable ive. DISTINCT inside count(...)
// belongs to the function, not to WITH. Neither comments nor strings set the flag.
INSTANTIATE_TEST_SUITE_P(
    Distinct, KeywordFlag,
    ::testing::Values(Case{"MATCH (n) RETURN n.distinct_count",
                           "MATCH (n) RETURN PropertyLookup(n, distinct_count)"},
                      Case{"RETURN 'distinct'", "RETURN 'distinct'"},
                      Case{"RETURN /* distinct */ 1", "RETURN 1"},
                      Case{"RETURN // distinct\n 1", "RETURN 1"},
                      Case{"RETURN /* c */ DISTINCT 1", "RETURN DISTINCT 1"},
                      Case{"WITH distinctive AS d RETURN d", "{WITH DISTINCT ive AS d} RETURN d"},
                      Case{"WITH count(DISTINCT x) AS d RETURN d",
                           "{WITH count(DISTINCT x) AS d} RETURN d"},
                      Case{"WITH /* distinct */ x RETURN x", "{WITH x} RETURN x"}),
    testing_support::ByContent());

// DESC and descending both print DESC. ASC and ascending print nothing, since ascending is the
// unflagged order. Names, strings and comments containing "desc" change nothing.
INSTANTIATE_TEST_SUITE_P(
    Descending, KeywordFlag,
    ::testing::Values(Case{"MATCH (n) RETURN n ORDER BY n.description",
                           "MATCH (n) RETURN n ORDER BY PropertyLookup(n, description)"},
                      Case{"MATCH (n) RETURN n ORDER BY n.x DESC",
                           "MATCH (n) RETURN n ORDER BY PropertyLookup(n, x) DESC"},
                      Case{"MATCH (n) RETURN n ORDER BY n.x descending",
                           "MATCH (n) RETURN n ORDER BY PropertyLookup(n, x) DESC"},
                      Case{"MATCH (n) RETURN n ORDER BY n.x ASC",
                           "MATCH (n) RETURN n ORDER BY PropertyLookup(n, x)"},
                      Case{"MATCH (n) RETURN n ORDER BY n.x ascending",
                           "MATCH (n) RETURN n ORDER BY PropertyLookup(n, x)"},
                      Case{"MATCH (n) RETURN n ORDER BY n.x /* desc */ LIMIT 1",
                           "MATCH (n) RETURN n ORDER BY PropertyLookup(n, x) LIMIT 1"},
                      Case{"MATCH (n) RETURN n ORDER BY 'desc', n.desc_x",
                           "MATCH (n) RETURN n ORDER BY 'desc', PropertyLookup(n, desc_x)"}),
    testing_support::ByContent());

// MATCH inside a string, a backquoted name or a comment does not choose the action. The lower-case
// keywords with a comment between them give ON MATCH.
INSTANTIATE_TEST_SUITE_P(
    MergeActions, KeywordFlag,
    ::testing::Values(
        Case{"MERGE (n) ON CREATE SET n.`match` = 1", "MERGE (n) ON CREATE SET n.`match` = 1"},
        Case{"MERGE (n) ON CREATE SET n.x = 'MATCH'", "MERGE (n) ON CREATE SET n.x = 'MATCH'"},
        Case{"MERGE (n) ON /* match */ CREATE SET n.x = 1", "MERGE (n) ON CREATE SET n.x = 1"},
        Case{"MERGE (n) on /* c */ match SET n.x = 1", "MERGE (n) ON MATCH SET n.x = 1"}),
    testing_support::ByContent());

// The variable "detached" sets no flag. DETACHDELETE with no blank and lower-case keywords both
// give DETACH DELETE.
INSTANTIATE_TEST_SUITE_P(
    Detach, KeywordFlag,
    ::testing::Values(Case{"MATCH (detached) DELETE detached", "MATCH (detached) DELETE detached"},
                      Case{"MATCH (n) DETACHDELETE n", "MATCH (n) DETACH DELETE n"},
                      Case{"MATCH (n) detach delete n", "MATCH (n) DETACH DELETE n"}),
    testing_support::ByContent());

// An operator inside a string or a comment does not pick the form. The label form n :Person prints
// without the blank.
INSTANTIATE_TEST_SUITE_P(
    SetForms, KeywordFlag,
    ::testing::Values(Case{"MATCH (n) SET n = {x: '+='}", "MATCH (n) SET n = {x: '+='}"},
                      Case{"MATCH (n) SET n /* += */ = 1", "MATCH (n) SET n = 1"},
                      Case{"MATCH (n) SET n /* = */ += 1", "MATCH (n) SET n += 1"},
                      Case{"MATCH (n) SET n :Person", "MATCH (n) SET n:Person"}),
    testing_support::ByContent());

// "nothing" is not split into NOT. A string 'not', a commented NOT or WHEN, and a string 'when' as
// a THEN result leave the tree as written. An absent operand or ELSE prints as _.
INSTANTIATE_TEST_SUITE_P(NotAndCase, KeywordFlag,
                         ::testing::Values(Case{"RETURN nothing", "RETURN nothing"},
                                           Case{"RETURN 'not' = note", "RETURN Equal('not', note)"},
                                           Case{"RETURN /* NOT */ x", "RETURN x"},
                                           Case{"RETURN CASE /* WHEN */ x WHEN 1 THEN 2 END",
                                                "RETURN CaseExpression(x, [1 -> 2], _)"},
                                           Case{"RETURN CASE WHEN x THEN 'when' END",
                                                "RETURN CaseExpression(_, [x -> 'when'], _)"}),
                         testing_support::ByContent());

}  // namespace
}  // namespace tarnwick::testing
