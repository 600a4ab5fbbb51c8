// How much of a text the grammar reads as one name, and that a text read whole as a name can
// stand in every place a query writes one.
#include "parser/grammar/name_reading.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"
#include "tree_printer.h"

namespace tarnwick {
namespace {

struct NameCase {
    std::string text;
    std::size_t length;  // bytes read as one name, 0 for none
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << "[" << c.text << "]"; }

bool accepted(const std::string& query) {
    return std::holds_alternative<ParseTree>(parse_cypher(Rule::cypher, query));
}

class NameReading : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameReading, ReadsThisMuch) {
    const NameCase& c = GetParam();
    EXPECT_EQ(name_length(c.text), c.length);
    EXPECT_EQ(reads_as_name(c.text), !c.text.empty() && c.length == c.text.size());
    // The one rule asked stands for the other rules that read a name.
    for (Rule rule : {Rule::rel_type_name, Rule::property_key_name}) {
        const ParseOutcome outcome = parse_cypher(rule, c.text);
        const ParseTree* tree = std::get_if<ParseTree>(&outcome);
        EXPECT_EQ(tree ? tree->end(0) : 0u, c.length) << rule_name(rule);
    }
}

TEST_P(NameReading, WholeNameFitsEveryPlace) {
    const std::string& name = GetParam().text;
    if (!reads_as_name(name)) return;
    for (const std::string& query :
         {"MATCH (n:" + name + ") RETURN n", "MATCH ()-[:" + name + "]->() RETURN 1",
          "MATCH ({" + name + ": 1})-[{" + name + ": 2}]->() RETURN 1",
          "MATCH (n) RETURN n." + name, "MATCH (n) SET n:" + name + ", n." + name + " = 1",
          "MATCH (n) REMOVE n:" + name + ", n." + name}) {
        EXPECT_TRUE(accepted(query)) << query;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NameReading,
    ::testing::Values(
        NameCase{"Person", 6}, NameCase{"_", 1}, NameCase{"a1_b", 4},
        // Reserved words, in any case; those a shorter word shadows are names.
        NameCase{"CONTAINS", 0}, NameCase{"contains", 0}, NameCase{"end", 0}, NameCase{"desc", 0},
        NameCase{"count", 0}, NameCase{"ends", 4}, NameCase{"order", 5}, NameCase{"nullable", 8},
        // Backtick names, reserved words and blanks included, end at their second backtick.
        NameCase{"`end`", 5}, NameCase{"`Movie Star`", 12}, NameCase{"``", 2}, NameCase{"`a`b", 3},
        NameCase{"`open", 0},
        // A plain name ends at the first character that is not a name character.
        NameCase{"Movie Star", 5}, NameCase{"a`b`", 1}, NameCase{"name ", 4}, NameCase{"x-y", 1},
        // Nothing that starts with a blank, a digit or a non-ASCII letter, and no empty name.
        NameCase{"", 0}, NameCase{" name", 0}, NameCase{"1abc", 0}, NameCase{"\xC3\xA9", 0}),
    testing_support::ByContent());

// The thread's parser is reused by the name reading: a tree taken before is its own.
TEST(NameReadingTree, TreeTakenBeforeIsKept) {
    const ParseOutcome outcome = parse_cypher(Rule::cypher, "MATCH (n:Person) RETURN n");
    const ParseTree& tree = std::get<ParseTree>(outcome);
    const std::string before = testing::print_tree(tree);
    EXPECT_FALSE(reads_as_name("Movie Star"));
    EXPECT_TRUE(reads_as_name("Movie"));
    EXPECT_EQ(testing::print_tree(tree), before);
}

}  // namespace
}  // namespace tarnwick
