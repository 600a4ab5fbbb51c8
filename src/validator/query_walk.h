// The walk over a query: which clauses bind, and in which scope every check runs.
#pragma once

#include "parser/syntax/ast.h"
#include "validator/clause_checks.h"
#include "validator/context.h"

namespace tarnwick {

// Checks `query` starting from the current scope; every UNION branch starts from that same
// scope, and afterwards the scope is as it was (a CALL { } adds what its RETURNs project).
// `returned`, for the body of a CALL { }, records what each branch's RETURN projects; the
// RETURNs of subqueries within stay their own.
void check_query(ValidationContext& context, const RegularQuery& query,
                 ReturnedNames* returned = nullptr);

}  // namespace tarnwick
