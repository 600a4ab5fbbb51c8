// "Did you mean" search over a sorted candidate list, and the suggestions built from it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "validator/diagnostics.h"

namespace tarnwick {

// The closest candidate to `name`, ignoring case: at most 3 byte edits away, candidates whose
// lower-cased length differs by 4 bytes or more skipped, the earliest of equal distance winning.
// The result views the candidate as stored.
std::optional<std::string_view> closest_name(std::string_view name,
                                             std::span<const std::string> candidates);
std::optional<std::string_view> closest_name(std::string_view name,
                                             std::span<const std::string_view> candidates);

// ", did you mean {prefix}{candidate}?", or empty without a candidate.
std::string did_you_mean_suffix(std::string_view prefix, std::optional<std::string_view> candidate);

// For a label or relationship type: (":name", ":candidate", "Replace :name with :candidate").
std::optional<Suggestion> suggest_name(std::string_view name,
                                       std::optional<std::string_view> candidate);

// For a property key: ("name", "candidate", "Replace property 'name' with 'candidate'").
std::optional<Suggestion> suggest_property(std::string_view name,
                                           std::optional<std::string_view> candidate);

}  // namespace tarnwick
