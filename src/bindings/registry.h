// Adding members to the module: each name goes into __all__ before it is set.
#pragma once

#include "bindings/native_class.h"
#include "bindings/ref.h"

namespace tarnwick::bindings {

// Appends `name` to the module's __all__ (created on first use), then sets the attribute.
void add_member(PyObject* module, const char* name, PyObject* object);

// Adds the class object under its class name.
void add_class(PyObject* module, ClassSpec& spec);

// Creates the function bound to the module (its __self__ is the module and its __module__
// the module's name) and adds it under its own name. `def` must outlive the process.
void add_function(PyObject* module, PyMethodDef* def);

}  // namespace tarnwick::bindings
