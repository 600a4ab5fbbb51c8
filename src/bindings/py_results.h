// The Python classes ValidationResult and ValidationDiagnostic; a ValidationDiagnostic owns
// one Diagnostic and reads its fields from it.
#pragma once

#include "bindings/binding.h"
#include "validator/diagnostics.h"

namespace tarnwick::bindings {

extern NativeClass<ValidationResult> validation_result_class;
extern NativeClass<Diagnostic> validation_diagnostic_class;

// A new ValidationResult object owning `value`.
Ref new_validation_result_object(ValidationResult&& value);

}  // namespace tarnwick::bindings
