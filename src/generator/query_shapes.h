// The thirteen query shapes, one function each.
#pragma once

#include <string>
#include <string_view>

#include "generator/query_generator.h"

namespace tarnwick::generator_shapes {

using ShapeFn = std::string (*)(CypherGenerator&);

// The shape named exactly `query_type`, or null.
ShapeFn find_shape(std::string_view query_type);

}  // namespace tarnwick::generator_shapes
