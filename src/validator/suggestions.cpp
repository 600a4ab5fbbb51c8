#include "validator/suggestions.h"

#include <algorithm>
#include <vector>

#include "validator/lowercase.h"

namespace tarnwick {
namespace {

constexpr std::size_t kMaxDistance = 3;
constexpr std::size_t kLengthSkip = 4;

// Byte Levenshtein distance, or anything above kMaxDistance once a row proves it.
std::size_t bounded_distance(std::string_view a, std::string_view b, std::vector<std::size_t>& row,
                             std::vector<std::size_t>& next) {
    row.resize(b.size() + 1);
    next.resize(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 0; i < a.size(); ++i) {
        next[0] = i + 1;
        std::size_t row_min = next[0];
        for (std::size_t j = 0; j < b.size(); ++j) {
            std::size_t cost = a[i] == b[j] ? 0 : 1;
            next[j + 1] = std::min({row[j + 1] + 1, next[j] + 1, row[j] + cost});
            row_min = std::min(row_min, next[j + 1]);
        }
        if (row_min > kMaxDistance) return kMaxDistance + 1;
        std::swap(row, next);
    }
    return row[b.size()];
}

template <typename Text>
std::optional<std::string_view> closest_in(std::string_view name,
                                           std::span<const Text> candidates) {
    std::string lower_name = unicode_lower(name);
    std::optional<std::string_view> best;
    std::size_t best_distance = 0;
    std::vector<std::size_t> row, next;
    for (const Text& candidate : candidates) {
        std::string lower = unicode_lower(candidate);
        std::size_t gap = lower.size() > lower_name.size() ? lower.size() - lower_name.size()
                                                           : lower_name.size() - lower.size();
        if (gap >= kLengthSkip) continue;
        std::size_t distance = bounded_distance(lower_name, lower, row, next);
        if (distance <= kMaxDistance && (!best || distance < best_distance)) {
            best = std::string_view(candidate);
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace

std::optional<std::string_view> closest_name(std::string_view name,
                                             std::span<const std::string> candidates) {
    return closest_in(name, candidates);
}

std::optional<std::string_view> closest_name(std::string_view name,
                                             std::span<const std::string_view> candidates) {
    return closest_in(name, candidates);
}

std::string did_you_mean_suffix(std::string_view prefix,
                                std::optional<std::string_view> candidate) {
    if (!candidate) return {};
    std::string out = ", did you mean ";
    out += prefix;
    out += *candidate;
    out += '?';
    return out;
}

std::optional<Suggestion> suggest_name(std::string_view name,
                                       std::optional<std::string_view> candidate) {
    if (!candidate) return std::nullopt;
    Suggestion s;
    s.original = ":" + std::string(name);
    s.replacement = ":" + std::string(*candidate);
    s.description = "Replace " + s.original + " with " + s.replacement;
    return s;
}

std::optional<Suggestion> suggest_property(std::string_view name,
                                           std::optional<std::string_view> candidate) {
    if (!candidate) return std::nullopt;
    Suggestion s;
    s.original = std::string(name);
    s.replacement = std::string(*candidate);
    s.description = "Replace property '" + s.original + "' with '" + s.replacement + "'";
    return s;
}

}  // namespace tarnwick
