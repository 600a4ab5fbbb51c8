// Checks of expressions: unbound variables, properties through variables, function calls.
#pragma once

#include <cstddef>

#include "parser/syntax/ast.h"
#include "validator/context.h"
#include "validator/with_items.h"

namespace tarnwick {

// After a WITH that aggregates or is DISTINCT, its ORDER BY, SKIP, LIMIT and WHERE see the
// projection only (a sealed scope layer), except inside a sub-expression equal to one of the
// WITH's items, where what the WITH hid shows: in the subqueries there too, where a grouped WITH
// of their own decides for its tail.
struct GroupedView {
    std::size_t layer;  // the projection's sealed layer
    WithItems& items;
};

// Walks `expression` in the current scope with a heap work list, so chains of any length are
// checked without deep recursion; only subqueries and patterns recurse, as the text nests.
void check_expression(ValidationContext& context, const Expression& expression,
                      GroupedView* grouped = nullptr);

// The list of the variable that `expression` is, as a walk of it here would see it; null when it
// is no variable or an unbound one.
const BoundList* bound_list_of(ValidationContext& context, const Expression& expression);

// Whether the expression uses an aggregate outside comprehensions, subqueries and the like.
bool contains_aggregate(const Expression& expression);

// Whether an aggregate appears anywhere in the expression, slices, comprehensions, quantifiers,
// REDUCE and the patterns of pattern comprehensions and shortestPath included, but not inside
// the COUNT { }, COLLECT { } and EXISTS { } it holds, which aggregate over rows of their own: what
// makes a WITH group.
bool aggregates_anywhere(const Expression& expression);

}  // namespace tarnwick
