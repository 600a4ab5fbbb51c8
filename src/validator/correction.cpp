#include "validator/correction.h"

#include <algorithm>

#include "validator/name_positions.h"

namespace tarnwick {

std::vector<std::reference_wrapper<const Diagnostic>> error_diagnostics(
    const std::vector<Diagnostic>& diagnostics) {
    std::vector<std::reference_wrapper<const Diagnostic>> errors;
    for (const Diagnostic& d : diagnostics) {
        if (d.severity == Severity::Error) errors.push_back(std::cref(d));
    }
    return errors;
}

namespace {

struct Placed {
    std::size_t offset;
    const FixSite* site;
};

// Every site at its offsets, in emission order.
std::vector<Placed> place_sites(std::string_view query, const Statement& statement,
                                const std::vector<FixSite>& sites) {
    std::vector<Placed> placed;
    if (sites.empty()) return placed;
    const NamePositions positions(query, statement);
    for (const FixSite& site : sites) {
        for (std::size_t offset : positions.find(site.ref)) placed.push_back({offset, &site});
    }
    return placed;
}

}  // namespace

std::optional<std::string> corrected_query(std::string_view query, const Statement& statement,
                                           const std::vector<Diagnostic>& diagnostics,
                                           const std::vector<FixSite>& sites) {
    for (const Diagnostic& d : error_diagnostics(diagnostics)) {
        if (!d.suggestion) return std::nullopt;
    }
    std::vector<Placed> order = place_sites(query, statement, sites);
    // By place in the text; for one place the site raised first stays first.
    std::stable_sort(order.begin(), order.end(),
                     [](const Placed& a, const Placed& b) { return a.offset < b.offset; });
    std::string out;
    out.reserve(query.size());
    std::size_t copied = 0;  // query bytes already written out
    for (const Placed& p : order) {
        const std::string_view original = p.site->original;
        // A place already replaced, or one that does not hold the name, is left alone.
        if (p.offset < copied || p.offset > query.size() ||
            query.substr(p.offset, original.size()) != original) {
            continue;
        }
        out.append(query, copied, p.offset - copied);
        out += p.site->replacement;
        copied = p.offset + original.size();
    }
    out.append(query, copied);
    return out;
}

}  // namespace tarnwick
