/*
 * Draws the small text pieces that query shapes assemble: labels, property names, literal values,
 * filter values, LIMIT suffixes, property maps and value lists. Every piece advances the
 * generator's rng_state. The number and order of draws inside each piece therefore fix the
 * sequence seen by every later call. Where the schema offers no labels or properties, a piece
 * falls back without drawing.
 */
#include "generator/query_pieces.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tarnwick::generator_pieces {
namespace {

constexpr std::array<std::string_view, 5> kQuotedStrings = {"\"Alice\"", "\"Bob\"", "\"Carol\"",
                                                            "\"Zelto\"", "\"hello\""};
constexpr std::array<std::string_view, 4> kParameters = {"$name", "$id", "$value", "$limit"};

// A missing label and an empty property list are treated alike, so callers never index an empty
// vector.
const std::vector<std::string>* properties_of(const CypherGenerator& g, std::string_view label) {
    const std::vector<std::string>* list = g.label_properties.find(label);
    return list == nullptr || list->empty() ? nullptr : list;
}

}  // namespace

std::string concat(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view p : parts) size += p.size();
    std::string out;
    out.reserve(size);
    for (std::string_view p : parts) out += p;
    return out;
}

std::string_view pick_label(CypherGenerator& g) {
    if (g.sorted_labels.empty()) return "Node";
    // With three labels, random_index returns 0, 1 or 2.
    return g.sorted_labels[random_index(g.rng_state, g.sorted_labels.size())];
}

const std::string* pick_property(CypherGenerator& g, std::string_view label) {
    const std::vector<std::string>* list = properties_of(g, label);
    if (list == nullptr) return nullptr;
    // The pointer refers into label_properties and stays valid while the generator lives and that
    // map is not modified.
    return &(*list)[random_index(g.rng_state, list->size())];
}

std::string random_value(RngState& rng) {
    // The four kinds are equally likely, and each branch then makes at least one further draw of
    // its own.
    switch (below(rng, 4)) {
        case 0:
            return std::string(kQuotedStrings[below(rng, 5)]);
        case 1:
            return std::to_string(random_range_inclusive(rng, 1, 100));
        case 2:
            return chance(rng, kChanceHalf) ? "true" : "false";
        default:
            return std::string(kParameters[below(rng, 4)]);
    }
}

std::string_view filter_value(RngState& rng) {
    // Two times in three this gives a string literal from the first four entries, so "hello" never
    // appears here. Otherwise it gives one of the first three parameters, so $limit is left out.
    if (below(rng, 3) != 0) return kQuotedStrings[below(rng, 4)];
    return kParameters[below(rng, 3)];
}

std::string limit_suffix(RngState& rng) {
    // Each call draws once. Only when that draw is 0 is a second draw taken, for a limit from 1 to
    // 50.
    if (below(rng, 3) != 0) return {};
    return " LIMIT " + std::to_string(random_range_inclusive(rng, 1, 50));
}

std::string property_map(CypherGenerator& g, std::string_view label) {
    const std::vector<std::string>* list = properties_of(g, label);
    if (list == nullptr) return {};
    const std::uint64_t count = list->size();
    // With five properties, k is 1, 2 or 3. With one property, below(…, 1) still draws but returns
    // 0, so k is 1.
    const std::uint64_t k = below(g.rng_state, std::min<std::uint64_t>(count, 3)) + 1;
    // Every name is sampled before any value is drawn.
    const std::vector<std::uint64_t> indices = sample_indices(g.rng_state, count, k);
    std::string out = " {";
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i > 0) out += ", ";
        // sample_indices returns distinct indices, so no property name repeats within a map.
        out += (*list)[indices[i]];
        out += ": ";
        out += random_value(g.rng_state);
    }
    out += "}";
    return out;
}

std::string random_value_list(RngState& rng) {
    // The list holds two to four values.
    const std::uint32_t n = below(rng, 3) + 2;
    std::string out;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (i > 0) out += ", ";
        out += random_value(rng);
    }
    return out;
}

}  // namespace tarnwick::generator_pieces
