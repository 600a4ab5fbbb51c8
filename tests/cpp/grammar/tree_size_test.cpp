// Memory of a parse stays proportional to the text: the expression ladder
// costs a byte a node, not a record a node. Counted, not timed.
#include <gtest/gtest.h>

#include "parser/grammar/parser.h"
#include "parser/syntax/builders.h"
#include "parser/syntax/tree_text.h"
#include "tree_printer.h"
#include "typical_queries.h"

namespace tarnwick {
namespace {

using testing::child_indices;
using testing::repeat;

struct LongShape {
    const char* name;
    const char* head;
    const char* item;
    const char* tail;
};

// Each operand of these wraps a dozen same-span ladder rules.
const LongShape kLadderShapes[] = {
    {"subscripts", "RETURN [1]", "[0]", ""},
    {"nested_parens", "RETURN [", "((((((((((1)))))))))), ", "1]"},
    {"list_literal", "RETURN [", "1, ", "1]"},
    {"map_literal", "RETURN {", "k: 1, ", "k: 1}"},
    {"and_chain", "MATCH (p) WHERE ", "p.a > 1 AND ", "true RETURN p"},
};

void PrintTo(const LongShape& s, std::ostream* os) { *os << s.name; }

class LadderShape : public ::testing::TestWithParam<LongShape> {};

// One record a node (16 bytes in the tree, 24 while parsing) gave about 90
// and 140 bytes a byte of these texts.
TEST_P(LadderShape, TreeAndNodeRecordsStayFewBytesPerByte) {
    const LongShape& s = GetParam();
    const std::string query = std::string(s.head) + repeat(s.item, 2000) + s.tail;
    ParseStats stats;
    ParseOutcome outcome = parse_cypher(Rule::cypher, query, &stats);
    const ParseTree* tree = std::get_if<ParseTree>(&outcome);
    ASSERT_NE(tree, nullptr) << query.substr(0, 80);
    const double bytes = static_cast<double>(query.size());
    EXPECT_GE(tree->size() / bytes, 1.5) << "the shape no longer exercises the ladder";
    EXPECT_TRUE(tree->is_compact());
    EXPECT_LE(tree->bytes_held() / bytes, 32.0);
    EXPECT_LE(stats.node_bytes / bytes, 48.0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LadderShape, ::testing::ValuesIn(kLadderShapes),
                         [](const auto& info) { return std::string(info.param.name); });

bool same_nodes(const std::vector<ParseNode>& a, const std::vector<ParseNode>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].rule != b[i].rule || a[i].start != b[i].start || a[i].end != b[i].end ||
            a[i].subtree_end != b[i].subtree_end) {
            return false;
        }
    }
    return true;
}

std::string built_text(const ParseTree& tree) {
    auto built = build_statement(tree, 0);
    const auto* statement = std::get_if<Statement>(&built);
    return statement ? tree_text(*statement) : std::get<CypherError>(built).display();
}

// Ordinary queries get the plain layout; the compact one must read the same
// to the parse and to the builders.
TEST(CompactTree, ReadsAsThePlainLayoutForTypicalQueries) {
    for (const std::string& q : bench::kTypicalQueries) {
        grammar::Parser parser;
        parser.reset(q);
        ASSERT_TRUE(parser.run(Rule::cypher)) << q;
        const ParseTree plain = parser.take_tree(q, grammar::Parser::Layout::plain);
        const ParseTree compact = parser.take_tree(q, grammar::Parser::Layout::compact);
        ASSERT_TRUE(compact.is_compact());
        EXPECT_TRUE(same_nodes(plain.nodes(), compact.nodes())) << q;
        EXPECT_EQ(built_text(plain), built_text(compact)) << q;
        EXPECT_LT(compact.bytes_held(), plain.bytes_held()) << q;
    }
}

// The tree keeps one span per run of only children; siblings or a parent
// and child that differ in any of start, end or subtree end stay apart.
TEST(CompactTree, KeepsEveryNodeOfAHandMadeTree) {
    const std::vector<ParseNode> nodes = {
        {Rule::cypher, 0, 6, 8},         // root
        {Rule::statement, 0, 6, 7},      // same span as the root, other subtree end
        {Rule::regular_query, 0, 6, 7},  // only child of statement, same span: one run
        {Rule::single_query, 0, 6, 7},  {Rule::variable, 0, 3, 6},  // first child
        {Rule::variable, 0, 3, 6},  // only child with the same span: joins the run
        {Rule::literal, 3, 3, 7},   // empty, after a node ending at 3
        {Rule::EOI, 6, 6, 8},
    };
    const ParseTree tree = ParseTree::compact("abcdef", nodes);
    ASSERT_EQ(tree.size(), nodes.size());
    const std::vector<ParseNode> back = tree.nodes();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(back[i].rule, nodes[i].rule) << i;
        EXPECT_EQ(back[i].start, nodes[i].start) << i;
        EXPECT_EQ(back[i].end, nodes[i].end) << i;
        EXPECT_EQ(back[i].subtree_end, nodes[i].subtree_end) << i;
    }
    EXPECT_EQ(child_indices(tree, 0), (std::vector<ParseTree::Index>{1, 7}));
    EXPECT_EQ(child_indices(tree, 3), (std::vector<ParseTree::Index>{4, 6}));
    EXPECT_EQ(tree.node_text(5), "abc");
}

// Over 64 nodes the run look-up crosses blocks; a block may start 64 runs.
TEST(CompactTree, LongRunsAndManyRunsAcrossWords) {
    std::vector<ParseNode> nodes;
    const std::uint32_t chain = 150;
    for (std::uint32_t i = 0; i < chain; ++i) nodes.push_back({Rule::atom, 0, 9, chain + 100});
    for (std::uint32_t k = 0; k < 100; ++k)
        nodes.push_back({Rule::integer_literal, k % 9, k % 9 + 1, chain + k + 1});
    const ParseTree tree = ParseTree::compact("123456789", nodes);
    const std::vector<ParseNode> back = tree.nodes();
    ASSERT_EQ(back.size(), nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(back[i].start, nodes[i].start) << i;
        EXPECT_EQ(back[i].end, nodes[i].end) << i;
        EXPECT_EQ(back[i].subtree_end, nodes[i].subtree_end) << i;
    }
}

}  // namespace
}  // namespace tarnwick
