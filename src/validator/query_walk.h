// The walk over a query: which clauses bind, and in which scope every check runs.
#pragma once

#include "parser/syntax/ast.h"
#include "validator/context.h"

namespace tarnwick {

// Checks `query` starting from the current scope; every UNION branch starts from that same
// scope, and afterwards the scope is as it was (a CALL { } adds what its RETURNs project).
void check_query(ValidationContext& context, const RegularQuery& query);

}  // namespace tarnwick
