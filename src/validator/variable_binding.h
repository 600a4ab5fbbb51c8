// How patterns and clauses bind variables in the scope.
#pragma once

#include <vector>

#include "parser/syntax/ast.h"
#include "validator/context.h"

namespace tarnwick {

void bind_node_variable(Scope& scope, const NodePattern& node);
// A relationship written with several known types binds its variable with the types that may be
// its own (see TypeFit), so the key checks through the variable agree with the pattern's.
void bind_relationship_variable(ValidationContext& context, const RelationshipPattern& relationship,
                                const std::vector<WrittenName>& left_labels,
                                const std::vector<WrittenName>& right_labels);
// The variables of one path, without its path variable.
void bind_element(ValidationContext& context, const PatternElement& element);
void bind_pattern(ValidationContext& context, const std::vector<PatternPart>& parts);
void bind_reading_clause(ValidationContext& context, const ReadingClause& clause);
void bind_updating_clause(ValidationContext& context, const UpdatingClause& clause);

}  // namespace tarnwick
