#include "validator/validate.h"

#include <variant>

#include "parser/syntax/parse_entries.h"
#include "validator/context.h"
#include "validator/correction.h"
#include "validator/query_walk.h"

namespace tarnwick {

ValidationResult validate_query(std::string_view query, const Schema& schema) {
    ValidationResult result;
    std::variant<Statement, ParseFailure> parsed = parse_for_validation(query);
    if (auto* failure = std::get_if<ParseFailure>(&parsed)) {
        result.is_valid = false;
        result.errors.push_back(failure->message);
        result.syntax_errors.push_back(failure->message);
        Diagnostic diagnostic{std::move(failure->message), std::nullopt, std::nullopt,
                              Severity::Error, DiagnosticCode::ParseError};
        if (failure->position) {
            diagnostic.position =
                DiagnosticPosition{failure->position->line, failure->position->column};
        }
        result.diagnostics.push_back(std::move(diagnostic));
        return result;
    }
    const Statement& statement = std::get<Statement>(parsed);
    ValidationContext context(schema);
    check_query(context, statement.query);

    result.is_valid = context.errors.empty();
    if (!result.is_valid) {
        result.fixed_query = corrected_query(query, context.diagnostics, context.fix_sites);
    }
    result.errors = context.errors;
    result.semantic_errors = std::move(context.errors);
    result.warnings = std::move(context.warnings);
    result.diagnostics = std::move(context.diagnostics);
    return result;
}

}  // namespace tarnwick
