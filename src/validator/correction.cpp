#include "validator/correction.h"

#include <algorithm>

#include "parser/grammar/name_reading.h"

namespace tarnwick {

std::vector<std::reference_wrapper<const Diagnostic>> error_diagnostics(
    const DiagnosticList& diagnostics) {
    std::vector<std::reference_wrapper<const Diagnostic>> errors;
    for (const Diagnostic& d : diagnostics) {
        if (d.severity == Severity::Error) errors.push_back(std::cref(d));
    }
    return errors;
}

bool correctable(const DiagnosticList& diagnostics) {
    for (const Diagnostic& d : error_diagnostics(diagnostics)) {
        if (!d.suggestion) return false;
    }
    return true;
}

namespace {

// Whether `site`'s replacement, written in place of its name, is read there as that one name.
// A schema name that is a reserved word, holds a blank or is empty is not; nor is a plain name
// put where a backtick name was followed at once by a name character, which it would run on
// into. A plain name ends where the one it replaces ended.
bool written_bare(std::string_view query, const FixSite& site) {
    const std::string& replacement = site.replacement;
    if (!reads_as_name(replacement)) return false;
    const std::size_t after = site.offset + site.original.size();
    if (!site.original.starts_with('`') || after >= query.size()) return true;
    std::string in_place = replacement;
    in_place += query[after];
    return name_length(in_place) == replacement.size();
}

}  // namespace

std::optional<std::string> corrected_query(std::string_view query,
                                           const DiagnosticList& diagnostics,
                                           const std::vector<FixSite>& sites) {
    if (!correctable(diagnostics)) return std::nullopt;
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
        // A correction that does not parse is no correction.
        if (!written_bare(query, *site)) return std::nullopt;
        out.append(query, copied, offset - copied);
        out += site->replacement;
        copied = offset + original.size();
    }
    out.append(query, copied);
    return out;
}

}  // namespace tarnwick
