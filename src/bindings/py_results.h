// The Python class ValidationResult; its diagnostics are ValidationDiagnostic objects
// (py_diagnostic.h).
#pragma once

#include "bindings/binding.h"
#include "validator/diagnostics.h"

namespace tarnwick::bindings {

extern NativeClass<ValidationResult> validation_result_class;

// A new ValidationResult object owning `value`.
Ref new_validation_result_object(ValidationResult&& value);

}  // namespace tarnwick::bindings
