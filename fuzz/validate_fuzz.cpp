// libFuzzer harness: any query text through validation against a fixed
// schema. Besides the sanitizers it checks the result's own invariants.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_schema.h"
#include "validator/validate.h"

namespace {

using tarnwick::Diagnostic;
using tarnwick::DiagnosticCode;
using tarnwick::Severity;
using tarnwick::ValidationResult;

void check(bool condition) {
    if (!condition) std::abort();
}

void check_result(const ValidationResult& r) {
    check(r.is_valid == r.errors().empty());
    check(r.errors().size() == r.syntax_errors().size() + r.semantic_errors().size());
    std::size_t errors = 0;
    std::size_t warnings = 0;
    for (const Diagnostic& d : r.diagnostics) {
        (d.severity == Severity::Error ? errors : warnings) += 1;
        check(d.severity ==
              (tarnwick::code_string(d.code)[0] == 'E' ? Severity::Error : Severity::Warning));
        if (d.position) check(d.code == DiagnosticCode::ParseError && d.position->line >= 1);
    }
    check(errors == r.error_count && errors == r.errors().size());
    check(warnings == r.warnings().size());
    if (!r.syntax_errors().empty()) {
        check(r.diagnostics.size() == 1 && r.diagnostics[0].code == DiagnosticCode::ParseError);
        check(!r.fixed_query);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ValidationResult result =
        tarnwick::validate_query(text, tarnwick::fuzzing::fuzz_schema());
    check_result(result);
    // A corrected query is itself query text; it must survive validation too.
    if (result.fixed_query) {
        check_result(
            tarnwick::validate_query(*result.fixed_query, tarnwick::fuzzing::fuzz_schema()));
    }
    return 0;
}
