/*
 * Holds the out-of-line helpers behind node_reading.h. fail wraps a message in a parse-kind
 * CypherError and throws it as BuildFailure. In a checked build an unexpected child is reported to
 * stderr and the process aborts. Child lookups walk the siblings by jumping from each child to its
 * subtree end, and keyword tests fold ASCII case on both sides.
 */
#include "parser/syntax/node_reading.h"

#include <cstdio>
#include <cstdlib>

namespace tarnwick::syntax {

void fail(std::string message) { throw BuildFailure{CypherError::parse(std::move(message))}; }

void fail_rule(std::string_view prefix, Rule rule) {
    std::string message(prefix);
    message += rule_name(rule);
    fail(std::move(message));
}

#ifndef NDEBUG
void unknown_child(const ParseTree& tree, Index parent, Index child) {
    std::string message = "the builder of ";
    message += rule_name(tree.rule(parent));
    message += " does not know its child rule ";
    message += rule_name(tree.rule(child));
    std::fprintf(stderr, "%s\n", message.c_str());
    // The process aborts instead of calling fail, because a BuildFailure would be caught by the
    // entry point and shown as an ordinary query error.
    std::abort();
}
#endif

Index child_at(const ParseTree& tree, Index parent, unsigned position) {
    for (Index c : children(tree, parent)) {
        // The position counts down once per sibling, and a position past the last child falls
        // through to kNoNode.
        if (position == 0) return c;
        --position;
    }
    return kNoNode;
}

Index child_of_rule(const ParseTree& tree, Index parent, Rule rule) {
    for (Index c : children(tree, parent))
        if (tree.rule(c) == rule) return c;
    return kNoNode;
}

Index next_child(const ParseTree& tree, Index parent, Index child) {
    // Nodes are laid out in pre-order, so a child's subtree end is its next sibling's index, and
    // reaching the parent's end means there is none.
    const Index next = tree.node(child).subtree_end;
    return next < tree.node(parent).subtree_end ? next : kNoNode;
}

namespace {

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool has_word_at(std::string_view text, std::size_t pos, std::string_view word) {
    // The remaining length is compared by subtraction, so pos + word.size() is never formed and
    // cannot wrap.
    if (pos > text.size() || text.size() - pos < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (fold(text[pos + k]) != fold(word[k])) return false;
    return true;
}

bool keyword_follows(const ParseTree& tree, Index node, std::size_t from, std::string_view word) {
    const std::string_view text = tree.node_text(node);
    // A start past the node's text gives false before skip_blanks_and_comments is handed an
    // out-of-range offset.
    if (from > text.size()) return false;
    return has_word_at(text, skip_blanks_and_comments(text, from), word);
}

}  // namespace tarnwick::syntax
