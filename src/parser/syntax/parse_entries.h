// Query text to a Statement: one entry per consumer, differing only in how a
// failure reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "parser/syntax/ast.h"
#include "util/cypher_error.h"

namespace tarnwick {

struct ParsePosition {
    std::uint32_t line = 1;    // 1-based
    std::uint32_t column = 1;  // 1-based, in characters
};

// Why parse_for_validation gave no statement. `position` is present only
// when the grammar rejected the text; `message` is then the syntax-error
// text alone, otherwise the displayed builder error ("Parse error: ...").
struct ParseFailure {
    std::string message;
    std::optional<ParsePosition> position;
};

// For the validator.
std::variant<Statement, ParseFailure> parse_for_validation(std::string_view text);

// Why a build, a check or a walk stops when the thread's stack runs low after
// the parse passed; shown as a builder error, "Parse error: " and this.
inline constexpr const char* kStackStopMessage = "query nests too deeply for this thread's stack";

// For parse_query: a syntax error becomes a CypherError of kind Parse whose
// message is the syntax-error text.
std::variant<Statement, CypherError> parse_statement(std::string_view text);

}  // namespace tarnwick
