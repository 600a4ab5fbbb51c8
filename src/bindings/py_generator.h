// The Python class CypherGenerator.
#pragma once

#include "bindings/binding.h"
#include "generator/query_generator.h"

namespace tarnwick::bindings {

extern NativeClass<CypherGenerator> cypher_generator_class;

}  // namespace tarnwick::bindings
