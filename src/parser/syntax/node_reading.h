// What the builders read from a parse node: its children by position or
// rule, and the keywords and signs that leave no node, found in its text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "parser/grammar/blanks.h"
#include "parser/grammar/parse_tree.h"
#include "util/cypher_error.h"
#include "util/stack_guard.h"

namespace tarnwick::syntax {

using Index = ParseTree::Index;
inline constexpr Index kNoNode = static_cast<Index>(-1);

// A builder failure on its way to the entry point that started the build.
// Inside the builder a failure unwinds; every public builder turns it back
// into a CypherError value, so nothing outside sees the exception.
struct BuildFailure {
    CypherError error;
};

[[noreturn]] void fail(std::string message);
// "{prefix}{rule name}"
[[noreturn]] void fail_rule(std::string_view prefix, Rule rule);

// Children in source order: for (Index c : children(tree, i)).
class ChildRange {
  public:
    class Iterator {
      public:
        Iterator(const ParseTree& tree, Index at) : tree_(&tree), at_(at) {}
        Index operator*() const { return at_; }
        Iterator& operator++() {
            at_ = tree_->subtree_end(at_);
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }

      private:
        const ParseTree* tree_;
        Index at_;
    };
    ChildRange(const ParseTree& tree, Index parent) : tree_(tree), parent_(parent) {}
    Iterator begin() const { return {tree_, parent_ + 1}; }
    Iterator end() const { return {tree_, tree_.subtree_end(parent_)}; }

  private:
    const ParseTree& tree_;
    Index parent_;
};

inline ChildRange children(const ParseTree& tree, Index parent) { return {tree, parent}; }

// A child whose rule the builder of `parent` neither reads nor skips on purpose: the builder has
// fallen out of step with the grammar. A checked build (assertions on) stops here, naming both
// rules; a release build skips the child, as the builders skip every child they do not look for.
#ifdef NDEBUG
inline void unknown_child(const ParseTree&, Index, Index) {}
#else
[[noreturn]] void unknown_child(const ParseTree& tree, Index parent, Index child);
#endif

// For a builder that picks its children by rule instead of visiting each: in a checked build,
// every child of `parent` is of one of the `known` rules.
inline void expect_children([[maybe_unused]] const ParseTree& tree, [[maybe_unused]] Index parent,
                            [[maybe_unused]] std::initializer_list<Rule> known) {
#ifndef NDEBUG
    for (Index c : children(tree, parent))
        if (std::find(known.begin(), known.end(), tree.rule(c)) == known.end())
            unknown_child(tree, parent, c);
#endif
}

// For a builder that takes a child by position: in a checked build, the child is of `rule`.
inline void expect_rule([[maybe_unused]] const ParseTree& tree, [[maybe_unused]] Index parent,
                        [[maybe_unused]] Index child, [[maybe_unused]] Rule rule) {
#ifndef NDEBUG
    if (tree.rule(child) != rule) unknown_child(tree, parent, child);
#endif
}

// The children of rule `rule`; lists are reserved to this, so a long one never sits beside
// the half-empty buffer it outgrew.
inline std::size_t count_children(const ParseTree& tree, Index parent, Rule rule) {
    std::size_t n = 0;
    for (Index c : children(tree, parent)) n += tree.rule(c) == rule;
    return n;
}

// `build(tree, c)` of every child c of rule `rule`, in order; the parent holds no other.
template <class Build>
auto build_each(const ParseTree& tree, Index parent, Rule rule, Build&& build) {
    std::vector<decltype(build(tree, parent))> out;
    out.reserve(count_children(tree, parent, rule));
    for (Index c : children(tree, parent)) {
        if (tree.rule(c) == rule)
            out.push_back(build(tree, c));
        else
            unknown_child(tree, parent, c);
    }
    return out;
}

// The child at `position` (0-based), or kNoNode.
Index child_at(const ParseTree& tree, Index parent, unsigned position);
// The first child of `rule`, or kNoNode.
Index child_of_rule(const ParseTree& tree, Index parent, Rule rule);
// The next child after `child` (a child of `parent`), or kNoNode.
Index next_child(const ParseTree& tree, Index parent, Index child);

inline std::string text_of(const ParseTree& tree, Index i) {
    return std::string(tree.node_text(i));
}

// Whether `text` at `pos` holds `word`, ASCII letters compared without case.
bool has_word_at(std::string_view text, std::size_t pos, std::string_view word);

// Keyword test of the builders: skip blanks and comments from byte `from` of
// the node's text, then compare with `word` without ASCII case.
bool keyword_follows(const ParseTree& tree, Index node, std::size_t from, std::string_view word);

// Byte offset of a child's start or end inside its parent's text.
inline std::size_t offset_in(const ParseTree& tree, Index parent, std::uint32_t pos) {
    return pos - tree.start(parent);
}

}  // namespace tarnwick::syntax
