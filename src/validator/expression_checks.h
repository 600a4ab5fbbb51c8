// Checks of expressions: unbound variables, properties through variables, function calls.
#pragma once

#include "parser/syntax/ast.h"
#include "validator/context.h"

namespace tarnwick {

// Walks `expression` in the current scope with a heap work list, so chains of any length are
// checked without deep recursion; only subqueries and patterns recurse, as the text nests.
void check_expression(ValidationContext& context, const Expression& expression);

// Whether the expression uses an aggregate outside comprehensions, subqueries and the like.
bool contains_aggregate(const Expression& expression);

}  // namespace tarnwick
