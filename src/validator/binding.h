// How patterns and clauses bind variables in the scope.
#pragma once

#include <vector>

#include "parser/syntax/ast.h"
#include "validator/scope.h"

namespace tarnwick {

void bind_node_variable(Scope& scope, const NodePattern& node);
void bind_relationship_variable(Scope& scope, const RelationshipPattern& relationship);
// The variables of one path, without its path variable.
void bind_element(Scope& scope, const PatternElement& element);
void bind_pattern(Scope& scope, const std::vector<PatternPart>& parts);
void bind_reading_clause(Scope& scope, const ReadingClause& clause);
void bind_updating_clause(Scope& scope, const UpdatingClause& clause);

}  // namespace tarnwick
