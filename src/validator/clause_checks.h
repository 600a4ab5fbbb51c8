// Checks of reading and updating clauses and of projections, with the MATCH warnings.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "parser/syntax/ast.h"
#include "validator/context.h"
#include "validator/expression_checks.h"
#include "validator/projected_names.h"

namespace tarnwick {

// What the RETURNs of a CALL { } body project, over all its UNION branches.
struct ReturnedNames;

void check_reading_clause(ValidationContext& context, const ReadingClause& clause);
void check_updating_clause(ValidationContext& context, const UpdatingClause& clause);
// A RETURN's body; its ORDER BY also sees the RETURN's aliases. In the body of a CALL { },
// `returned` records what it projects.
void check_projection_body(ValidationContext& context, const ProjectionBody& body,
                           ReturnedNames* returned = nullptr);
void check_duplicate_projections(ValidationContext& context,
                                 const std::vector<ProjectionItem>& items);
// `clause` is "SKIP" or "LIMIT".
void check_pagination_expression(ValidationContext& context, const Expression& expression,
                                 std::string_view clause, GroupedView* grouped = nullptr);

}  // namespace tarnwick
