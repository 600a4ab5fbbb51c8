// The one entry of semantic validation.
#pragma once

#include <string_view>

#include "validator/diagnostics.h"

namespace tarnwick {

struct Schema;

// Parses `query`, checks it against `schema` and returns every finding; never throws for a bad
// query. Safe to call from many threads at once over one shared schema.
ValidationResult validate_query(std::string_view query, const Schema& schema);

}  // namespace tarnwick
