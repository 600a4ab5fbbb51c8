// The parse entry: query text to a parse tree, or a syntax error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "parser/grammar/parse_tree.h"

namespace tarnwick {

// A failed parse. When `too_deep` is set the text nested past the nesting
// bound: `expected` is empty and the message says so instead of listing rules.
struct GrammarError {
    std::vector<Rule> expected;  // sorted by Rule value, no duplicates
    std::uint32_t position = 0;  // byte offset
    std::uint32_t line = 1;      // 1-based
    std::uint32_t column = 1;    // 1-based, in characters
    std::string line_text;       // the line holding `position`, without "\r" or "\n"
    bool too_deep = false;
};

using ParseOutcome = std::variant<ParseTree, GrammarError>;

// Runs `start` at byte 0 of `query`. The tree refers to `query`, which must
// outlive it.
ParseOutcome parse_cypher(Rule start, std::string_view query);

// The six-line syntax-error message.
std::string syntax_error_text(const GrammarError& error);

}  // namespace tarnwick
