#include "validator/suggestions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "validator/lowercase.h"

namespace tarnwick {
namespace {

constexpr std::size_t kMaxDistance = 3;
// Texts up to this many bytes get the bit-parallel distance, one machine word per column.
constexpr std::size_t kWordBytes = 64;

// The signature bit of each byte: letters, digits and '_' get one each, other bytes share.
constexpr std::array<std::uint8_t, 256> kSignatureBit = [] {
    std::array<std::uint8_t, 256> bits{};
    for (int b = 0; b < 256; ++b) {
        if (b >= 'a' && b <= 'z') {
            bits[b] = static_cast<std::uint8_t>(b - 'a');
        } else if (b >= '0' && b <= '9') {
            bits[b] = static_cast<std::uint8_t>(26 + (b - '0'));
        } else if (b == '_') {
            bits[b] = 36;
        } else {
            bits[b] = static_cast<std::uint8_t>(37 + b % 27);
        }
    }
    return bits;
}();

// Which byte values a text holds. A signature bit set for one text and not the other stands
// for at least one byte value that every edit sequence must remove or bring in on its own, so
// the count of such bits, either way round, is a lower bound on the distance.
std::uint64_t signature_of(std::string_view text) {
    std::uint64_t signature = 0;
    for (char c : text) {
        signature |= std::uint64_t{1} << kSignatureBit[static_cast<unsigned char>(c)];
    }
    return signature;
}

// The lower-cased name, with what the distance needs of it made once per search.
struct Pattern {
    explicit Pattern(std::string_view lowered) : text(lowered), signature(signature_of(lowered)) {
        if (text.empty() || text.size() > kWordBytes) return;
        positions.fill(0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            positions[static_cast<unsigned char>(text[i])] |= std::uint64_t{1} << i;
        }
    }

    std::string_view text;
    std::uint64_t signature;
    std::array<std::uint64_t, 256> positions;  // bit i set where text[i] is that byte
};

// Levenshtein distance over bytes when at most `limit`, else limit + 1; one word holds a
// column of the table, for a pattern of 1 to 64 bytes.
std::size_t word_distance(const Pattern& pattern, std::string_view text, std::size_t limit) {
    const std::uint64_t last = std::uint64_t{1} << (pattern.text.size() - 1);
    std::uint64_t plus = ~std::uint64_t{0};  // vertical steps of +1
    std::uint64_t minus = 0;                 // vertical steps of -1
    std::size_t score = pattern.text.size();
    const std::size_t n = text.size();
    for (std::size_t j = 0; j < n; ++j) {
        const std::uint64_t eq = pattern.positions[static_cast<unsigned char>(text[j])];
        const std::uint64_t xv = eq | minus;
        const std::uint64_t xh = (((eq & plus) + plus) ^ plus) | eq;
        std::uint64_t hplus = minus | ~(xh | plus);
        std::uint64_t hminus = plus & xh;
        if (hplus & last) {
            ++score;
        } else if (hminus & last) {
            --score;
        }
        hplus = (hplus << 1) | 1;  // the top row counts up: the whole text is matched
        hminus <<= 1;
        plus = hminus | ~(xv | hplus);
        minus = hplus & xv;
        // The last row falls by at most one per byte still to come.
        if (score > limit + (n - j - 1)) return limit + 1;
    }
    return score <= limit ? score : limit + 1;
}

// The same for longer texts: only cells within `limit` of the diagonal can stay within
// `limit`, so each row keeps 2 * limit + 1 of them; stops once a row has none left.
std::size_t band_distance(std::string_view a, std::string_view b, std::size_t limit) {
    const long k = static_cast<long>(limit);
    const long m = static_cast<long>(a.size());
    const long n = static_cast<long>(b.size());
    const long out = k + 1;
    // Cell (i, j) sits at j - i + k; one spare cell past the band stays out of reach.
    std::array<long, 2 * kMaxDistance + 2> row, next;
    row.fill(out);
    next.fill(out);
    for (long t = k; t <= 2 * k && t - k <= n; ++t) row[t] = t - k;
    for (long i = 1; i <= m; ++i) {
        long row_min = out;
        for (long t = 0; t <= 2 * k; ++t) {
            const long j = i + t - k;
            long value = out;
            if (j == 0) {
                value = i;
            } else if (j > 0 && j <= n) {
                value = row[t] + (a[i - 1] != b[j - 1] ? 1 : 0);
                value = std::min(value, row[t + 1] + 1);
                if (t > 0) value = std::min(value, next[t - 1] + 1);
            }
            next[t] = std::min(value, out);
            row_min = std::min(row_min, next[t]);
        }
        if (row_min > k) return limit + 1;
        std::swap(row, next);
    }
    const long at = row[n - m + k];
    return at <= k ? static_cast<std::size_t>(at) : limit + 1;
}

// Called only with a length gap of at most `limit`.
std::size_t bounded_distance(const Pattern& pattern, std::string_view text, std::size_t limit) {
    if (pattern.text.empty()) return text.size();
    if (pattern.text.size() <= kWordBytes) return word_distance(pattern, text, limit);
    return band_distance(pattern.text, text, limit);
}

template <typename Text>
std::optional<std::string_view> closest_in(std::string_view name,
                                           std::span<const Text> candidates) {
    std::vector<std::pair<std::string_view, std::uint32_t>> list;
    list.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        list.emplace_back(candidates[i], static_cast<std::uint32_t>(i));
    }
    std::optional<std::uint32_t> at = CandidateList(list).closest(name);
    if (!at) return std::nullopt;
    return std::string_view(candidates[*at]);
}

}  // namespace

CandidateList::CandidateList(
    std::span<const std::pair<std::string_view, std::uint32_t>> candidates) {
    std::vector<std::string> lowered;
    lowered.reserve(candidates.size());
    std::size_t bytes = 0;
    for (const auto& candidate : candidates) {
        lowered.push_back(unicode_lower(candidate.first));
        bytes += lowered.back().size();
    }
    std::vector<std::uint32_t> order(candidates.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
        return lowered[x].size() < lowered[y].size();
    });
    lowered_.reserve(bytes);
    entries_.reserve(order.size());
    for (std::uint32_t rank : order) {
        const std::string& text = lowered[rank];
        if (groups_.empty() || groups_.back().length != text.size()) {
            groups_.push_back(Group{text.size(), entries_.size()});
        }
        entries_.push_back(
            Entry{signature_of(text), lowered_.size(), rank, candidates[rank].second});
        lowered_ += text;
    }
    groups_.push_back(Group{0, entries_.size()});
}

std::optional<std::uint32_t> CandidateList::closest(std::string_view name) const {
    const std::string lower = unicode_lower(name);
    const Pattern pattern(lower);
    const std::size_t length = lower.size();
    const std::size_t shortest = length > kMaxDistance ? length - kMaxDistance : 0;

    // The groups within reach, nearest length first, so the bound tightens early.
    std::array<std::pair<std::size_t, std::size_t>, 2 * kMaxDistance + 1> reach;  // gap, group
    std::size_t reached = 0;
    const auto real_end = groups_.end() - 1;
    auto group = std::lower_bound(groups_.begin(), real_end, shortest,
                                  [](const Group& g, std::size_t l) { return g.length < l; });
    for (; group != real_end && group->length <= length + kMaxDistance; ++group) {
        const std::size_t gap =
            group->length > length ? group->length - length : length - group->length;
        reach[reached++] = {gap, static_cast<std::size_t>(group - groups_.begin())};
    }
    std::stable_sort(reach.begin(), reach.begin() + reached,
                     [](const auto& x, const auto& y) { return x.first < y.first; });

    // Beats the best so far: a smaller distance, or the same one earlier in the list.
    std::size_t best = kMaxDistance;
    std::uint32_t best_rank = UINT32_MAX;
    std::optional<std::uint32_t> found;
    for (std::size_t r = 0; r < reached; ++r) {
        const auto [gap, g] = reach[r];
        if (gap > best) continue;
        const std::size_t length_here = groups_[g].length;
        for (std::size_t e = groups_[g].begin; e < groups_[g + 1].begin; ++e) {
            const Entry& entry = entries_[e];
            if (entry.rank > best_rank && (best == 0 || best - 1 < gap)) break;
            const std::size_t limit = entry.rank < best_rank ? best : best - 1;
            if (static_cast<std::size_t>(std::popcount(pattern.signature & ~entry.signature)) >
                    limit ||
                static_cast<std::size_t>(std::popcount(entry.signature & ~pattern.signature)) >
                    limit) {
                continue;
            }
            const std::string_view text(lowered_.data() + entry.offset, length_here);
            const std::size_t distance = bounded_distance(pattern, text, limit);
            if (distance <= limit) {
                best = distance;
                best_rank = entry.rank;
                found = entry.id;
            }
        }
    }
    return found;
}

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
