// Checks of labels, types, property keys and endpoints against the schema.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "parser/syntax/ast.h"
#include "validator/context.h"

namespace tarnwick {

void check_pattern_element(ValidationContext& context, const PatternElement& element);
void check_node_pattern(ValidationContext& context, const NodePattern& node);
void check_relationship_pattern(ValidationContext& context, const RelationshipPattern& relationship,
                                const std::vector<WrittenName>& left_labels,
                                const std::vector<WrittenName>& right_labels);

// E303 / E304 for keys read or written through `variable`; an unbound variable raises nothing.
void check_property_on_variable(ValidationContext& context, std::string_view variable,
                                std::span<const NameAt> keys);

}  // namespace tarnwick
