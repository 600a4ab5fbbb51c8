// "Did you mean" search over a sorted candidate list, and the suggestions built from it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "validator/diagnostics.h"

namespace tarnwick {

// The closest candidate to `name`, ignoring case: at most 3 byte edits away, candidates whose
// lower-cased length differs by 4 bytes or more skipped, the earliest of equal distance winning.
// The result views the candidate as stored.
std::optional<std::string_view> closest_name(std::string_view name,
                                             std::span<const std::string> candidates);
std::optional<std::string_view> closest_name(std::string_view name,
                                             std::span<const std::string_view> candidates);

// A candidate list made ready for many searches: each candidate lower-cased once, grouped by
// lower-cased byte length so a search visits only the lengths within reach. Immutable once
// made, so any number of threads may search it at once.
class CandidateList {
  public:
    // How many candidates have their distances worked out together.
    static constexpr std::size_t kLanes = 4;

    // `candidates` in list order, each with the number the search gives back for it.
    explicit CandidateList(std::span<const std::pair<std::string_view, std::uint32_t>> candidates);

    // The number of the candidate `closest_name` would pick from the list, or nothing.
    std::optional<std::uint32_t> closest(std::string_view name) const;

    // Calls `near(number)` for each candidate that `closest` could pick for `name`, being close
    // enough, whose place in list order is below `limit`; `near` gives the limit from then on.
    // Candidates of one length come in list order.
    void each_close(std::string_view name, std::uint32_t limit,
                    const std::function<std::uint32_t(std::uint32_t)>& near) const;

  private:
    // The entries of one lower-cased length: `begin` up to the next group's `begin`, their
    // texts one after another from `offset` in `lowered_`.
    struct Group {
        std::size_t length;
        std::size_t begin;
        std::size_t offset;
    };

    // From entry `e` of `group` on, up to `stop`, the next few (up to kLanes) whose signature alone
    // does not put them more than `limit` edits away: their entries and texts; `e` moves past.
    std::size_t next_batch(std::uint64_t signature, const Group& group, std::size_t& e,
                           std::size_t stop, std::size_t limit,
                           std::array<std::size_t, kLanes>& batch,
                           std::array<const char*, kLanes>& texts) const;

    // Entries by length, then list order; a signature tells which byte values a text holds.
    std::string lowered_;
    std::vector<std::uint64_t> signatures_;
    std::vector<std::uint32_t> ranks_;  // place in list order
    std::vector<std::uint32_t> ids_;    // what the search returns
    std::vector<Group> groups_;         // by length, with an end marker past the last
};

// ", did you mean {prefix}{candidate}?", or empty without a candidate.
std::string did_you_mean_suffix(std::string_view prefix, std::optional<std::string_view> candidate);

// For a label or relationship type: (":name", ":candidate", "Replace :name with :candidate").
std::optional<Suggestion> suggest_name(std::string_view name,
                                       std::optional<std::string_view> candidate);

// For a property key: ("name", "candidate", "Replace property 'name' with 'candidate'").
std::optional<Suggestion> suggest_property(std::string_view name,
                                           std::optional<std::string_view> candidate);

}  // namespace tarnwick
