// The Python class Schema and the way other classes take a Schema argument.
#pragma once

#include "bindings/binding.h"
#include "schema/schema.h"

namespace tarnwick::bindings {

// The class (register it with add_class; check or borrow objects through it).
extern NativeClass<Schema> schema_class;

// A new Schema object owning `value` (MemoryError if it cannot be allocated).
Ref new_schema_object(Schema&& value);

// The object given for a parameter of type Schema, as read access to its value. The holder
// keeps a shared borrow (and a reference) until it goes out of scope. Another type raises
// TypeError "argument '{name}': '{type}' object cannot be cast as 'Schema'".
Shared<Schema> extract_schema_argument(PyObject* object, const char* name);

}  // namespace tarnwick::bindings
