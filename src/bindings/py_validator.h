// The Python class Tarnwick.
#pragma once

#include "bindings/binding.h"
#include "schema/schema.h"

namespace tarnwick::bindings {

// A validator owns a deep copy of the schema it was made from, never changed.
struct Validator {
    Schema schema;
};

extern NativeClass<Validator> validator_class;

}  // namespace tarnwick::bindings
