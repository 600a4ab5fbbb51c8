/*
 * Both entries parse from Rule::cypher and then build the statement rooted at node 0. They differ
 * only in the shape of a failure: the validator's ParseFailure keeps the grammar's line and
 * column, while parse_statement turns every failure into a parse-kind CypherError.
 */
#include "parser/syntax/parse_entries.h"

#include "parser/grammar/parse.h"
#include "parser/syntax/builders.h"

namespace tarnwick {

std::variant<Statement, ParseFailure> parse_for_validation(std::string_view text) {
    ParseOutcome parsed = parse_cypher(Rule::cypher, text);
    if (const auto* error = std::get_if<GrammarError>(&parsed))
        return ParseFailure{syntax_error_text(*error), ParsePosition{error->line, error->column}};
    const ParseTree& tree = std::get<ParseTree>(parsed);
    // With an empty tree there is no node 0 to build from, so this is checked before
    // build_statement reads it.
    if (tree.size() == 0) return ParseFailure{"No parse result", std::nullopt};
    auto built = build_statement(tree, 0);
    if (auto* error = std::get_if<CypherError>(&built))
        return ParseFailure{error->display(), std::nullopt};
    return std::get<Statement>(std::move(built));
}

std::variant<Statement, CypherError> parse_statement(std::string_view text) {
    ParseOutcome parsed = parse_cypher(Rule::cypher, text);
    if (const auto* error = std::get_if<GrammarError>(&parsed))
        return CypherError::parse(syntax_error_text(*error));
    const ParseTree& tree = std::get<ParseTree>(parsed);
    if (tree.size() == 0) return CypherError::parse("No parse result");
    return build_statement(tree, 0);
}

}  // namespace tarnwick
