// Shared helpers of the syntax-tree tests.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "parser/syntax/parse_entries.h"
#include "parser/syntax/tree_text.h"
#include "support/small_stack.h"

namespace tarnwick::testing {

// The statement of `query`, or the displayed failure.
inline std::string built_text(std::string_view query) {
    auto result = parse_statement(query);
    if (const auto* statement = std::get_if<Statement>(&result)) return tree_text(*statement);
    return std::get<CypherError>(result).display();
}

// The statement of `query`; the test fails when it does not build.
inline Statement built(std::string_view query) {
    auto result = parse_statement(query);
    if (auto* statement = std::get_if<Statement>(&result)) return std::move(*statement);
    ADD_FAILURE() << query << ": " << std::get<CypherError>(result).display();
    return {};
}

// The expression of the first RETURN item of a single-part statement, or null when it has none,
// so that a tree short of it fails the case rather than being read past.
inline const Expression* first_return_item(const Statement& statement) {
    const auto* single = std::get_if<SinglePartQuery>(&statement.query.first.value);
    if (!single || !single->return_clause || single->return_clause->body.items.empty()) {
        return nullptr;
    }
    return &single->return_clause->body.items.front().expression;
}

// The expression of "RETURN <text>".
inline Expression returned(std::string_view text) {
    Statement statement = built("RETURN " + std::string(text));
    if (!first_return_item(statement)) {
        ADD_FAILURE() << "no return item in " << text;
        return {};
    }
    auto& single = std::get<SinglePartQuery>(statement.query.first.value);
    return std::move(single.return_clause->body.items.front().expression);
}

using testing_support::kOneMiB;
using testing_support::run_with_stack;

}  // namespace tarnwick::testing
