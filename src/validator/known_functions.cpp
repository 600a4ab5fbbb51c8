#include "validator/known_functions.h"

#include <cstddef>
#include <iterator>
#include <string>

#include "util/lowercase.h"

namespace tarnwick {
namespace {

// name, min_args, max_args, aggregate, numeric
constexpr KnownFunction kKnownFunctions[] = {
    {"count", 1, 1, true, false},
    {"collect", 1, 1, true, false},
    {"sum", 1, 1, true, true},
    {"avg", 1, 1, true, true},
    {"min", 1, 1, true, false},
    {"max", 1, 1, true, false},
    {"stdev", 1, 1, true, true},
    {"stdevp", 1, 1, true, true},
    {"percentilecont", 2, 2, true, true},
    {"percentiledisc", 2, 2, true, true},
    {"tolower", 1, 1, false, false},
    {"toupper", 1, 1, false, false},
    {"trim", 1, 1, false, false},
    {"ltrim", 1, 1, false, false},
    {"rtrim", 1, 1, false, false},
    {"replace", 3, 3, false, false},
    {"substring", 2, 3, false, false},
    {"left", 2, 2, false, false},
    {"right", 2, 2, false, false},
    {"split", 2, 2, false, false},
    {"reverse", 1, 1, false, false},
    {"tostring", 1, 1, false, false},
    {"abs", 1, 1, false, false},
    {"ceil", 1, 1, false, false},
    {"floor", 1, 1, false, false},
    {"round", 1, 2, false, false},
    {"sign", 1, 1, false, false},
    {"rand", 0, 0, false, false},
    {"tointeger", 1, 1, false, false},
    {"tofloat", 1, 1, false, false},
    {"sqrt", 1, 1, false, false},
    {"log", 1, 1, false, false},
    {"log10", 1, 1, false, false},
    {"exp", 1, 1, false, false},
    {"e", 0, 0, false, false},
    {"pi", 0, 0, false, false},
    {"sin", 1, 1, false, false},
    {"cos", 1, 1, false, false},
    {"tan", 1, 1, false, false},
    {"asin", 1, 1, false, false},
    {"acos", 1, 1, false, false},
    {"atan", 1, 1, false, false},
    {"atan2", 2, 2, false, false},
    {"radians", 1, 1, false, false},
    {"degrees", 1, 1, false, false},
    {"size", 1, 1, false, false},
    {"head", 1, 1, false, false},
    {"tail", 1, 1, false, false},
    {"last", 1, 1, false, false},
    {"range", 2, 3, false, false},
    {"keys", 1, 1, false, false},
    {"labels", 1, 1, false, false},
    {"nodes", 1, 1, false, false},
    {"relationships", 1, 1, false, false},
    {"properties", 1, 1, false, false},
    {"type", 1, 1, false, false},
    {"id", 1, 1, false, false},
    {"elementid", 1, 1, false, false},
    {"startnode", 1, 1, false, false},
    {"endnode", 1, 1, false, false},
    {"date", 0, 1, false, false},
    {"datetime", 0, 1, false, false},
    {"time", 0, 1, false, false},
    {"localtime", 0, 1, false, false},
    {"localdatetime", 0, 1, false, false},
    {"duration", 1, 1, false, false},
    {"point", 1, 1, false, false},
    {"distance", 2, 2, false, false},
    {"coalesce", 1, std::nullopt, false, false},
    {"randomuuid", 0, 0, false, false},
    {"timestamp", 0, 0, false, false},
    {"toboolean", 1, 1, false, false},
    {"exists", 1, 1, false, false},
};

// The count is part of what callers see (which names are known): a row added or dropped must be
// meant, and a row lost to a stray edit fails here rather than leaving an empty entry.
static_assert(std::size(kKnownFunctions) == 73, "the table has 73 functions");

// Look-ups compare lower-cased names, so a name written with a capital would never match, and
// the first match wins, so a second row of one name would never be read; only aggregates take
// numbers only; a range never runs backwards.
constexpr bool well_formed(const KnownFunction& f) {
    if (f.name.empty()) return false;
    for (char c : f.name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return (f.aggregate || !f.numeric) && (!f.max_args || f.min_args <= *f.max_args);
}
constexpr bool all_well_formed() {
    for (std::size_t i = 0; i < std::size(kKnownFunctions); ++i) {
        if (!well_formed(kKnownFunctions[i])) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (kKnownFunctions[j].name == kKnownFunctions[i].name) return false;
        }
    }
    return true;
}
static_assert(all_well_formed(), "names lower case and distinct; numeric only on aggregates");

}  // namespace

std::span<const KnownFunction> known_functions() { return kKnownFunctions; }

const KnownFunction* find_known_function(std::string_view name) {
    std::string lower = unicode_lower(name);
    for (const KnownFunction& entry : kKnownFunctions) {
        if (entry.name == lower) return &entry;
    }
    return nullptr;
}

}  // namespace tarnwick
