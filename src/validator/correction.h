// The automatically corrected query.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "validator/context.h"
#include "validator/diagnostics.h"

namespace tarnwick {

// The error-severity entries of `diagnostics`, in order.
std::vector<std::reference_wrapper<const Diagnostic>> error_diagnostics(
    const DiagnosticList& diagnostics);

// Whether every error has a suggestion, without which no correction is offered.
bool correctable(const DiagnosticList& diagnostics);

// Absent when some error has no suggestion, or when a replacement would not be read as a name
// where it is written. Otherwise the query with each fix site's name replaced once, in place:
// strings, comments and other names stay as written. Where two diagnostics fix the same name,
// the first one raised decides. `sites` are places in `query`, the text the checked tree was
// built from. Reads the replacements with the thread's parser, so it runs after the parse.
std::optional<std::string> corrected_query(std::string_view query,
                                           const DiagnosticList& diagnostics,
                                           const std::vector<FixSite>& sites);

}  // namespace tarnwick
