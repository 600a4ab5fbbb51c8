// The pieces the query shapes are built from. Each draws from the generator's
// state in a fixed order; callers must sequence calls in statements (never as
// sibling function arguments) so the draw order stays fixed.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "generator/query_generator.h"

namespace tarnwick::generator_pieces {

// The parts joined with nothing between them.
std::string concat(std::initializer_list<std::string_view> parts);

// A schema label, or "Node" without drawing when the schema has none.
std::string_view pick_label(CypherGenerator& g);

// A property of `label`, or null without drawing when it has none.
const std::string* pick_property(CypherGenerator& g, std::string_view label);

// A string, integer, boolean or parameter literal.
std::string random_value(RngState& rng);

// A string literal or parameter to compare a property with.
std::string_view filter_value(RngState& rng);

// " LIMIT n" one time in three, else the empty text.
std::string limit_suffix(RngState& rng);

// " {name: value, ...}" with one to three distinct properties of `label`, or the
// empty text without drawing when it has none.
std::string property_map(CypherGenerator& g, std::string_view label);

// Two to four values joined by ", ".
std::string random_value_list(RngState& rng);

}  // namespace tarnwick::generator_pieces
