// The one entry of semantic validation.
#pragma once

#include <string_view>

#include "validator/diagnostics.h"

namespace tarnwick {

struct Schema;
class SuggestionIndex;

// Parses `query`, checks it against `schema` and returns every finding; never throws for a bad
// query. Safe to call from many threads at once over one shared schema.
ValidationResult validate_query(std::string_view query, const Schema& schema);

// The same, with the suggestion lists of `suggestions` (made for `schema`) shared between calls
// instead of made again by each validation that needs them.
ValidationResult validate_query(std::string_view query, const Schema& schema,
                                const SuggestionIndex& suggestions);

}  // namespace tarnwick
