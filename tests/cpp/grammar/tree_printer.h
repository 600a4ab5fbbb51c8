// Test fixture: a compact, indented print of a parse tree, one node a line
// as `rule [start,end) "text"`.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "parser/grammar/parse.h"
#include "parser/syntax/node_reading.h"

namespace tarnwick::testing {

inline void print_node(const ParseTree& tree, ParseTree::Index i, int depth, std::string& out) {
    out.append(2 * depth, ' ');
    out += rule_name(tree.rule(i));
    out += " [" + std::to_string(tree.start(i)) + "," + std::to_string(tree.end(i)) + ") \"";
    out += tree.node_text(i);
    out += "\"\n";
    for (ParseTree::Index c : syntax::children(tree, i)) print_node(tree, c, depth + 1, out);
}

inline std::string print_tree(const ParseTree& tree) {
    std::string out;
    // The roots: node 0 and the nodes after its subtree at the top level.
    for (ParseTree::Index r = 0; r < tree.size(); r = tree.subtree_end(r))
        print_node(tree, r, 0, out);
    return out;
}

// Parses from `cypher` and prints the tree, or the error message.
inline std::string parse_and_print(std::string_view query, Rule start = Rule::cypher) {
    ParseOutcome outcome = parse_cypher(start, query);
    if (auto* tree = std::get_if<ParseTree>(&outcome)) return print_tree(*tree);
    return syntax_error_text(std::get<GrammarError>(outcome));
}

}  // namespace tarnwick::testing

namespace tarnwick::testing {

// Index of the n-th node (pre-order, from 0) with `rule`, or -1.
inline long find_node(const ParseTree& tree, Rule rule, int n = 0) {
    for (ParseTree::Index i = 0; i < tree.size(); ++i) {
        if (tree.rule(i) == rule && n-- == 0) return i;
    }
    return -1;
}

// The children's indices, in order.
inline std::vector<ParseTree::Index> child_indices(const ParseTree& tree, ParseTree::Index i) {
    std::vector<ParseTree::Index> out;
    for (ParseTree::Index c : syntax::children(tree, i)) out.push_back(c);
    return out;
}

// The children's rule names joined by blanks.
inline std::string child_rules(const ParseTree& tree, ParseTree::Index i) {
    std::string out;
    for (ParseTree::Index c : syntax::children(tree, i)) {
        if (!out.empty()) out += ' ';
        out += rule_name(tree.rule(c));
    }
    return out;
}

inline std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

inline ParseTree parse_ok(std::string_view query, Rule start = Rule::cypher) {
    ParseOutcome outcome = parse_cypher(start, query);
    if (auto* tree = std::get_if<ParseTree>(&outcome)) return *tree;
    ADD_FAILURE() << "rejected: " << query << "\n"
                  << syntax_error_text(std::get<GrammarError>(outcome));
    return ParseTree();
}

inline GrammarError parse_error(std::string_view query) {
    ParseOutcome outcome = parse_cypher(Rule::cypher, query);
    if (auto* error = std::get_if<GrammarError>(&outcome)) return *error;
    ADD_FAILURE() << "accepted: " << query;
    return GrammarError();
}

}  // namespace tarnwick::testing
