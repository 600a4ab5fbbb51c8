// The Python class Tarnwick.
#pragma once

#include "bindings/binding.h"
#include "schema/schema.h"
#include "validator/suggestion_index.h"

namespace tarnwick::bindings {

// A validator owns a deep copy of the schema it was made from, never changed, and the
// suggestion lists made from that copy as validations need them.
struct Validator {
    explicit Validator(const Schema& from) : schema(from), suggestions(schema) {}

    Schema schema;
    SuggestionIndex suggestions;
};

extern NativeClass<Validator> validator_class;

}  // namespace tarnwick::bindings
