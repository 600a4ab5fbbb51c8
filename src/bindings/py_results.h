// The Python classes ValidationResult and ValidationDiagnostic, and the quoted
// list form that the result and QueryInfo reprs share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bindings/binding.h"
#include "validator/diagnostics.h"

namespace tarnwick::bindings {

// The Python-facing form of one Diagnostic.
struct ValidationDiagnostic {
    std::string code;
    std::string code_name;
    std::string severity;
    std::string message;
    std::optional<std::string> suggestion_original;
    std::optional<std::string> suggestion_replacement;
    std::optional<std::string> suggestion_description;
    std::optional<std::uint32_t> position_line;
    std::optional<std::uint32_t> position_col;
};

ValidationDiagnostic diagnostic_from_record(const Diagnostic& diagnostic);

extern NativeClass<ValidationResult> validation_result_class;
extern NativeClass<ValidationDiagnostic> validation_diagnostic_class;

// A new ValidationResult object owning `value`.
Ref new_validation_result_object(ValidationResult&& value);

// ["a", "b\n"]: each text double-quoted with the repr escapes, ", " between them.
std::string quoted_list(const std::vector<std::string>& texts);

}  // namespace tarnwick::bindings
