// The parse entry: query text to a parse tree, or a syntax error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "parser/grammar/parse_tree.h"

namespace tarnwick {

// A failed parse. When `too_deep` is set the text nested past the nesting
// bound, or past what the thread's stack holds when `out_of_stack` is set
// too: `expected` is empty and the message says so instead of listing rules.
struct GrammarError {
    std::vector<Rule> expected;  // sorted by Rule value, no duplicates
    std::uint32_t position = 0;  // byte offset
    std::uint32_t line = 1;      // 1-based
    std::uint32_t column = 1;    // 1-based, in characters
    std::string line_text;       // the line holding `position`, without "\r" or "\n"
    bool too_deep = false;
    bool out_of_stack = false;
};

using ParseOutcome = std::variant<ParseTree, GrammarError>;

// The one nesting bound of the system. A level is what a reader counts as
// one: the inside of a parenthesis, list, map value, subscript or slice, a
// function or procedure call, CASE, a list or pattern comprehension, a
// quantifier, REDUCE, shortestPath, an EXISTS, COUNT, COLLECT or CALL
// subquery, or FOREACH. The outermost expression is no level, and neither
// is a pattern's node, relationship or property map. Every cycle of the
// grammar passes through a level, and between two levels the parse tree
// grows by at most kTreeDepthPerLevel nodes. Deeper text fails with
// `too_deep` set, at the start of the first level past the bound. Apart
// from the bound, a parse stops the same way where the thread's stack runs
// low (util/stack_guard.h).
inline constexpr std::uint32_t kMaxNestingDepth = 100;
inline constexpr std::uint32_t kTreeDepthPerLevel = 28;
// No parse tree that passes the bound is deeper than this.
inline constexpr std::uint32_t kMaxTreeDepth = (kMaxNestingDepth + 1) * kTreeDepthPerLevel;

// What one parse did, for tests and benchmarks.
struct ParseStats {
    std::uint64_t rule_calls = 0;  // rule functions run (memo hits not included)
    std::uint64_t memo_hits = 0;   // memoised results reused
    std::uint32_t max_depth = 0;   // deepest nesting level reached
    std::size_t stack_bytes = 0;   // stack the rule functions used, measured
    std::size_t record_size = 0;   // entries the attempt record holds, groups included
    std::size_t node_bytes = 0;    // bytes of node records made, failed attempts included
};

// Runs `start` at byte 0 of `query`. The tree refers to `query`, which must
// outlive it. Offsets are 32-bit: a text of 4 GiB or more fails at byte 0.
ParseOutcome parse_cypher(Rule start, std::string_view query);
// The same, also reporting what the parse did when `stats` is not null.
ParseOutcome parse_cypher(Rule start, std::string_view query, ParseStats* stats);

// Makes the calling thread's parser state now rather than on its first parse:
// its storage, its construction and the registration of its destructor, some
// of which the C runtime allocates on first touch and cannot fail in order.
void prepare_parse_thread();

// The six-line syntax-error message.
std::string syntax_error_text(const GrammarError& error);

}  // namespace tarnwick
