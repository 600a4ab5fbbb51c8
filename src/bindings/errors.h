// Raising Python exceptions from binding code.
#pragma once

#include <string>
#include <string_view>

#include "bindings/ref.h"
#include "util/cypher_error.h"

namespace tarnwick::bindings {

// Sets `type(message)` (message as UTF-8, NUL bytes kept) and throws PythonError.
[[noreturn]] void throw_error(PyObject* type, std::string_view message);

// Replaces the pending exception by `type(message)` whose __cause__ is the pending one;
// with `append_cause_text` the cause's str() is appended to the message.
void chain_pending(PyObject* type, std::string_view message, bool append_cause_text) noexcept;

// Throws PythonError for an exception a C API call has set; should none be set, an
// internal failure is raised instead so the interpreter never sees a bare null.
[[noreturn]] void throw_pending();

// The qualified name of the object's type, or "<failed to extract type name>".
std::string type_name(PyObject* object);

// "'{type}' object cannot be cast as '{target}'".
std::string cast_error_message(PyObject* object, std::string_view target);
[[noreturn]] void throw_cast_error(PyObject* object, std::string_view target);

// Raises ValueError with the error's display text.
[[noreturn]] void error_to_value_error(const CypherError& error);

}  // namespace tarnwick::bindings
