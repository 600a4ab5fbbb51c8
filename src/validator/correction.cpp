#include "validator/correction.h"

#include <algorithm>

namespace tarnwick {

std::vector<std::reference_wrapper<const Diagnostic>> error_diagnostics(
    const DiagnosticList& diagnostics) {
    std::vector<std::reference_wrapper<const Diagnostic>> errors;
    for (const Diagnostic& d : diagnostics) {
        if (d.severity == Severity::Error) errors.push_back(std::cref(d));
    }
    return errors;
}

std::optional<std::string> corrected_query(std::string_view query,
                                           const DiagnosticList& diagnostics,
                                           const std::vector<FixSite>& sites) {
    for (const Diagnostic& d : error_diagnostics(diagnostics)) {
        if (!d.suggestion) return std::nullopt;
    }
    std::vector<const FixSite*> order;
    order.reserve(sites.size());
    for (const FixSite& site : sites) order.push_back(&site);
    // By place in the text; for one place the site raised first stays first.
    std::stable_sort(order.begin(), order.end(),
                     [](const FixSite* a, const FixSite* b) { return a->offset < b->offset; });
    std::string out;
    out.reserve(query.size());
    std::size_t copied = 0;  // query bytes already written out
    for (const FixSite* site : order) {
        const std::size_t offset = site->offset;
        const std::string_view original = site->original;
        // A place already replaced, or one that does not hold the name, is left alone.
        if (offset < copied || offset > query.size() ||
            query.substr(offset, original.size()) != original) {
            continue;
        }
        out.append(query, copied, offset - copied);
        out += site->replacement;
        copied = offset + original.size();
    }
    out.append(query, copied);
    return out;
}

}  // namespace tarnwick
