// The parse tree the grammar produces and the builders read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parser/grammar/rule_list.h"

namespace tarnwick {

// The grammar's rules in grammar order; the order sorts expected lists.
enum class Rule : std::uint8_t {
#define TARNWICK_RULE_ENUMERATOR(name) name,
    TARNWICK_GRAMMAR_RULES(TARNWICK_RULE_ENUMERATOR)
#undef TARNWICK_RULE_ENUMERATOR
};

#define TARNWICK_RULE_ONE(name) +1
inline constexpr int kRuleCount = 0 TARNWICK_GRAMMAR_RULES(TARNWICK_RULE_ONE);
#undef TARNWICK_RULE_ONE

// Rule values are part of the interface (they sort the expected lists of syntax errors), so the
// count and the fixed places are pinned: a rule added, dropped or moved must be meant.
static_assert(kRuleCount == 109, "the grammar has 109 rules");
static_assert(static_cast<int>(Rule::EOI) == 0 && static_cast<int>(Rule::WHITESPACE) == 1 &&
                  static_cast<int>(Rule::COMMENT) == 2 && static_cast<int>(Rule::cypher) == 3 &&
                  static_cast<int>(Rule::keyword) == 108,
              "EOI, WHITESPACE, COMMENT and cypher come first, keyword last");

// The rule's name exactly as the grammar spells it.
std::string_view rule_name(Rule rule);

// One node of a parse result as the builders read it. A parse result is one
// flat sequence of nodes in pre-order (source order). Node i's descendants
// occupy indices i+1 .. subtree_end-1, so its first child is i+1 (when
// i+1 < subtree_end) and the sibling after a child c is nodes[c].subtree_end.
// Handles are plain indices into the tree.
struct ParseNode {
    Rule rule;
    std::uint32_t start;        // byte offset where the rule was entered
    std::uint32_t end;          // byte offset where its definition finished
    std::uint32_t subtree_end;  // index one past this node's last descendant
};

// A parse tree in one of two layouts that read alike. Plain: one record a
// node, fastest to read, for the trees of ordinary queries. Compact, for long
// texts: most of their nodes sit in runs (the expression ladder wraps each
// operand in a dozen rules over one span), so this layout keeps two bytes a
// node and one span a run. A run is a stretch of nodes in pre-order, each the
// only child of the one before, sharing one span and so one subtree end. Per
// block of 64 nodes the tree notes the run holding the block's first node;
// each node's second byte counts the runs from there to its own (under 64),
// so a node finds its span with two loads.
class ParseTree {
  public:
    using Index = std::uint32_t;

    ParseTree() = default;
    ParseTree(std::string_view text, std::vector<ParseNode> nodes)
        : text_(text), plain_(std::move(nodes)) {}
    // The same nodes in the compact layout.
    static ParseTree compact(std::string_view text, const std::vector<ParseNode>& nodes) {
        ParseTree tree;
        tree.set_text(text);
        tree.begin(nodes.size(), nodes.size(), true);
        for (const ParseNode& n : nodes)
            tree.add_run(1, n.start, n.end, n.subtree_end, [&](std::uint32_t) { return n.rule; });
        return tree;
    }

    // Filling a tree in pre-order, as the parser lays it out: `nodes` in all,
    // about `runs` runs. add_run adds `count` nodes in a row that share one
    // span, their rules given by rule_at(0) (outermost) to rule_at(count - 1);
    // in the compact layout a run that goes on the one before it (same span
    // and subtree end) joins it.
    void begin(std::size_t nodes, std::size_t runs, bool compact) {
        compact_ = compact;
        filled_ = 0;
        if (!compact) {
            plain_.reserve(nodes);
            return;
        }
        cells_.resize(nodes);
        block_runs_.resize(nodes / kBlock + 1);
        runs_.reserve(runs);
    }
    template <class RuleAt>
    void add_run(std::uint32_t count, std::uint32_t start, std::uint32_t end,
                 std::uint32_t subtree_end, RuleAt&& rule_at) {
        if (!compact_) {
            for (std::uint32_t k = 0; k < count; ++k)
                plain_.push_back(ParseNode{rule_at(k), start, end, subtree_end});
            return;
        }
        if (runs_.empty() || runs_.back().start != start || runs_.back().end != end ||
            runs_.back().subtree_end != subtree_end) {
            runs_.push_back(Run{start, end, subtree_end});
        }
        const auto run = static_cast<std::uint32_t>(runs_.size() - 1);
        std::uint16_t* const cells = cells_.data();
        for (std::uint32_t k = 0; k < count; ++k, ++filled_) {
            if (filled_ % kBlock == 0) block_runs_[filled_ / kBlock] = block_run_ = run;
            cells[filled_] = static_cast<std::uint16_t>((run - block_run_) << 8 |
                                                        static_cast<std::uint8_t>(rule_at(k)));
        }
    }
    void set_text(std::string_view text) { text_ = text; }

    std::string_view text() const { return text_; }
    bool is_compact() const { return compact_; }
    std::size_t size() const { return compact_ ? cells_.size() : plain_.size(); }
    // The whole node sequence, expanded (for tests and tools).
    std::vector<ParseNode> nodes() const {
        std::vector<ParseNode> out;
        out.reserve(size());
        for (Index i = 0; i < size(); ++i) out.push_back(node(i));
        return out;
    }

    ParseNode node(Index i) const {
        if (!compact_) return plain_[i];
        const Run& r = run(i);
        return ParseNode{rule(i), r.start, r.end, r.subtree_end};
    }
    Rule rule(Index i) const {
        return compact_ ? static_cast<Rule>(cells_[i] & 0xff) : plain_[i].rule;
    }
    std::uint32_t start(Index i) const { return compact_ ? run(i).start : plain_[i].start; }
    std::uint32_t end(Index i) const { return compact_ ? run(i).end : plain_[i].end; }
    std::uint32_t subtree_end(Index i) const {
        return compact_ ? run(i).subtree_end : plain_[i].subtree_end;
    }
    std::string_view node_text(Index i) const {
        const std::uint32_t from = start(i);
        return text_.substr(from, end(i) - from);
    }
    bool has_children(Index i) const { return i + 1 < subtree_end(i); }

    // Bytes held, for tests that check the tree stays small.
    std::size_t bytes_held() const {
        return plain_.capacity() * sizeof(ParseNode) + cells_.capacity() * sizeof(std::uint16_t) +
               runs_.capacity() * sizeof(Run) + block_runs_.capacity() * sizeof(std::uint32_t);
    }

  private:
    static constexpr std::uint32_t kBlock = 64;
    struct Run {
        std::uint32_t start;
        std::uint32_t end;
        std::uint32_t subtree_end;
    };
    const Run& run(Index i) const { return runs_[block_runs_[i / kBlock] + (cells_[i] >> 8)]; }

    std::string_view text_;
    bool compact_ = false;
    std::vector<ParseNode> plain_;
    std::vector<std::uint16_t> cells_;       // per node: rule, and runs since its block's first
    std::vector<Run> runs_;                  // one per run, in pre-order
    std::vector<std::uint32_t> block_runs_;  // per block: the run of its first node
    std::size_t filled_ = 0;                 // nodes added so far, while filling
    std::uint32_t block_run_ = 0;  // while filling: the run of the current block's first node
};

}  // namespace tarnwick
