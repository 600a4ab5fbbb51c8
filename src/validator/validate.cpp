/*
 * Runs one validation: parse, check, and on errors build a corrected text. A text that does not
 * parse becomes a single E101 result. Otherwise a fresh ValidationContext gathers the diagnostics,
 * error count and fix sites while check_query walks the statement. A stack exhaustion during the
 * checks is reported as a parse failure too.
 */
#include "validator/validate.h"

#include <variant>

#include "parser/syntax/parse_entries.h"
#include "util/stack_guard.h"
#include "validator/context.h"
#include "validator/correction.h"
#include "validator/query_walk.h"
#include "validator/same_meaning.h"

namespace tarnwick {

namespace {

// The one E101 result of a text that gave no statement to check.
ValidationResult failed_parse(ParseFailure failure) {
    ValidationResult result;
    result.is_valid = false;
    result.error_count = 1;
    constexpr DiagnosticCode code = DiagnosticCode::ParseError;
    Diagnostic diagnostic{std::move(failure.message), {}, std::nullopt, code_severity(code), code};
    // Without a parse position, the diagnostic carries none.
    if (failure.position) {
        diagnostic.position = DiagnosticPosition{failure.position->line, failure.position->column};
    }
    result.diagnostics.push_back(std::move(diagnostic));
    return result;
}

ValidationResult validate_with(std::string_view query, const Schema& schema,
                               const SuggestionIndex* suggestions) {
    std::variant<Statement, ParseFailure> parsed = parse_for_validation(query);
    if (auto* failure = std::get_if<ParseFailure>(&parsed))
        return failed_parse(std::move(*failure));
    const Statement& statement = std::get<Statement>(parsed);
    ValidationContext context(schema, suggestions);
    ValidationResult result;
    try {
        // Fills context.diagnostics, context.error_count and context.fix_sites, which everything
        // below reads.
        check_query(context, statement.query);
        result.is_valid = context.error_count == 0;
        if (!result.is_valid) {
            // Only a correction that will be made looks for the other places of its names.
            if (!context.fix_sites.empty() && correctable(context.diagnostics) &&
                written_elsewhere(query, context.fix_sites)) {
                complete_fix_sites(statement.query, schema, context.fix_sites);
            }
            result.fixed_query = corrected_query(query, context.diagnostics, context.fix_sites);
        }
    } catch (const StackExhausted&) {
        // The checks ran low on stack: reported as the builder would have.
        return failed_parse({CypherError::parse(kStackStopMessage).display(), std::nullopt});
    }
    // Set only after a complete run, so a stack-exhausted check returns the parse failure alone
    // and drops any partial findings.
    result.error_count = context.error_count;
    result.diagnostics = std::move(context.diagnostics);
    return result;
}

}  // namespace

ValidationResult validate_query(std::string_view query, const Schema& schema) {
    // Without an index, the context is given null suggestions.
    return validate_with(query, schema, nullptr);
}

ValidationResult validate_query(std::string_view query, const Schema& schema,
                                const SuggestionIndex& suggestions) {
    return validate_with(query, schema, &suggestions);
}

}  // namespace tarnwick
