// Atomic rules that repeat (the dotted function, namespace and procedure
// names) take no blank or comment between their parts: a gap beside any dot
// ends the name there, and the query that holds it does not parse.
#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"
#include "tree_printer.h"

namespace tarnwick {
namespace {

struct Case {
    Rule rule;
    const char* name;    // as written without gaps
    const char* before;  // the query around it
    const char* after;
};

void PrintTo(const Case& c, std::ostream* os) { *os << rule_name(c.rule) << " " << c.name; }

bool accepted(const std::string& query) {
    return std::holds_alternative<ParseTree>(parse_cypher(Rule::cypher, query));
}

class DottedName : public ::testing::TestWithParam<Case> {};

TEST_P(DottedName, HoldsNoGap) {
    const Case& c = GetParam();
    const std::string name = c.name;
    const ParseOutcome whole = parse_cypher(c.rule, name);
    ASSERT_TRUE(std::holds_alternative<ParseTree>(whole));
    ASSERT_GT(std::get<ParseTree>(whole).size(), 0u);
    EXPECT_EQ(std::get<ParseTree>(whole).node_text(0), name);
    EXPECT_TRUE(accepted(c.before + name + c.after));

    for (std::size_t dot = name.find('.'); dot != std::string::npos;
         dot = name.find('.', dot + 1)) {
        for (std::size_t at : {dot, dot + 1}) {
            for (std::string_view gap : {" ", "\t", "\n", "\r\n", "/*c*/", "// c\n"}) {
                std::string gapped = name;
                gapped.insert(at, gap);
                const ParseOutcome part = parse_cypher(c.rule, gapped);
                if (const auto* tree = std::get_if<ParseTree>(&part)) {
                    EXPECT_LE(tree->end(0), at) << "[" << gapped << "]";
                }
                EXPECT_FALSE(accepted(c.before + gapped + c.after)) << "[" << gapped << "]";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, DottedName,
    ::testing::Values(Case{Rule::function_name, "a.b", "RETURN ", "(1)"},
                      Case{Rule::function_name, "a.b.c", "RETURN ", "(1)"},
                      Case{Rule::function_name, "datetime.truncate", "RETURN ",
                           "('year', datetime())"},
                      Case{Rule::function_name, "`x y`.`z`.count", "RETURN ", "(n)"},
                      Case{Rule::namespace_, "a.b.", "RETURN ", "c(1)"},
                      Case{Rule::procedure_name, "a.b", "CALL ", "(1)"},
                      Case{Rule::procedure_name, "a.b.c", "CALL ", "(1) YIELD x"},
                      Case{Rule::procedure_name, "`x y`.b.`c`", "CALL ", "()"}),
    testing_support::ByContent());

// Outside the name the implicit skip stays: before its "(" and in a
// property lookup, which is no atomic rule.
TEST(DottedName, GapsAroundItStayAllowed) {
    for (const char* query : {"RETURN a.b.c (1)", "RETURN a.b.c /* c */ (1)", "CALL a.b.c\n(1)",
                              "RETURN a. b, a .b, a /* c */ . /* c */ b"})
        EXPECT_TRUE(accepted(query)) << query;
}

}  // namespace
}  // namespace tarnwick
