// The Python class ValidationDiagnostic; it owns one Diagnostic and reads its fields from it.
#pragma once

#include "bindings/binding.h"
#include "util/json_writer.h"
#include "validator/diagnostics.h"

namespace tarnwick::bindings {

extern NativeClass<Diagnostic> validation_diagnostic_class;

// The dict that to_dict returns.
Ref diagnostic_to_dict(const Diagnostic& d);
// The diagnostic as one JSON object, its absent fields left out.
void write_diagnostic(JsonWriter& json, const Diagnostic& d);

}  // namespace tarnwick::bindings
