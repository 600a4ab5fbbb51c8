/*
 * Reports findings into the ValidationContext: diagnostics with their severity and the error
 * count, suggested names from a suggestion index, and fix sites where a misspelt name was written.
 * In a collecting walk every reporter returns at once. The unknown-name reporters ask closest for
 * a candidate, record its fix sites, then push the finding. The fix sites of a pattern-map key
 * come from a per-map table of written key places, kept in the context's scratch store.
 */
#include "validator/context.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "validator/suggestions.h"

namespace tarnwick {

// A shared index is used when there is one; otherwise one is built from the schema on first need
// and kept.
std::optional<std::string_view> ValidationContext::closest(std::string_view name, NameList list) {
    if (collecting()) return std::nullopt;
    if (shared_suggestions_ == nullptr && !own_suggestions_) own_suggestions_.emplace(schema);
    const SuggestionIndex& index = shared_suggestions_ ? *shared_suggestions_ : *own_suggestions_;
    return index.closest(schema, name, list);
}

// An unbound variable gives 0, like a list no pattern bound.
std::uint32_t binding_identity(const ValidationContext& context, std::string_view variable) {
    const BoundList* list = context.scope.find(variable);
    return list ? list->identity() : 0;
}

void push_finding(ValidationContext& context, DiagnosticCode code, std::string message,
                  std::optional<Suggestion> suggestion) {
    if (context.collecting()) return;
    const Severity severity = code_severity(code);
    message.shrink_to_fit();  // kept as long as the result: no room left from building it
    Box<Suggestion> held;
    if (suggestion) held = Box<Suggestion>(std::move(*suggestion));
    context.diagnostics.push_back(
        Diagnostic{std::move(message), std::move(held), std::nullopt, severity, code});
    if (severity == Severity::Error) ++context.error_count;
}

namespace {

// Where each entry of one pattern map was written, entry by entry: the places of entry e are
// offsets[first[e]] up to offsets[first[e + 1]], in written order.
struct KeyPlaces {
    std::vector<std::uint32_t> first;
    std::vector<TextOffset> offsets;
};

// The key places of the pattern maps that raised a fixable key, made on first need, so many
// misspelt keys in one long map cost one pass over its keys.
using KeyPlaceCache = std::unordered_map<const Properties*, KeyPlaces>;

// A counting sort by entry: count each entry's keys one slot ahead, sum the counts into starts,
// then place the offsets with a per-entry cursor. With 2 entries and keys written for entries 1,
// 0, 1, first becomes [0, 1, 3] and the offsets land in slots 1, 0 and 2. Keys whose entry is out
// of range are dropped.
KeyPlaces key_places_of(const Properties& properties, std::size_t entries) {
    KeyPlaces places;
    places.first.assign(entries + 1, 0);
    for (const WrittenKey& key : properties.written_keys) {
        if (key.entry < entries) ++places.first[key.entry + 1];
    }
    for (std::size_t e = 0; e < entries; ++e) places.first[e + 1] += places.first[e];
    places.offsets.resize(places.first[entries]);
    std::vector<std::uint32_t> next(places.first.begin(), places.first.end() - 1);
    for (const WrittenKey& key : properties.written_keys) {
        if (key.entry < entries) places.offsets[next[key.entry]++] = key.offset;
    }
    return places;
}

void add_fix_site(ValidationContext& context, const NameAt& name,
                  std::optional<std::string_view> candidate) {
    if (!candidate) return;
    // A name outside a pattern map gets one site at its own offset.
    if (!name.properties) {
        context.fix_sites.push_back(FixSite{name.offset, name.name, std::string(*candidate)});
        return;
    }
    const auto* map = name.properties->map();
    if (!map) return;
    const std::size_t entry = map->position(name.name);
    // An absent map, or a key the map does not hold, gives no site; a key it holds gets a site at
    // each place its entry was written.
    if (entry >= map->size()) return;
    // Keyed by the map's address, so the table is built once per map however many of its keys are
    // misspelt.
    auto [at, added] = context.scratch<KeyPlaceCache>().try_emplace(name.properties);
    if (added) at->second = key_places_of(*name.properties, map->size());
    const KeyPlaces& places = at->second;
    for (std::uint32_t i = places.first[entry]; i < places.first[entry + 1]; ++i) {
        context.fix_sites.push_back(FixSite{places.offsets[i], name.name, std::string(*candidate)});
    }
}

}  // namespace

void push_unbound_variable(ValidationContext& context, std::string_view variable) {
    std::string message = "Variable '";
    message += variable;
    message += "' is not bound in this scope";
    push_finding(context, DiagnosticCode::UnboundVariable, std::move(message));
}

void push_unknown_name(ValidationContext& context, DiagnosticCode code, std::string_view head,
                       const NameAt& name, NameList candidates) {
    // Returns before building the message, so a collecting walk does no such work.
    if (context.collecting()) return;
    std::optional<std::string_view> candidate = context.closest(name.name, candidates);
    std::string message(head);
    message += ':';
    message += name.name;
    message += did_you_mean_suffix(":", candidate);
    add_fix_site(context, name, candidate);
    push_finding(context, code, std::move(message), suggest_name(name.name, candidate));
}

void push_unknown_property(ValidationContext& context, DiagnosticCode code, std::string head,
                           const NameAt& key, NameList candidates) {
    if (context.collecting()) return;
    std::optional<std::string_view> candidate = context.closest(key.name, candidates);
    head += did_you_mean_suffix(".", candidate);
    add_fix_site(context, key, candidate);
    push_finding(context, code, std::move(head), suggest_property(key.name, candidate));
}

}  // namespace tarnwick
