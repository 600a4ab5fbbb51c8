#include "validator/suggestions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "util/lowercase.h"
#include "validator/work_meter.h"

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

// The first of the signatures from `at` up to `stop` that allows a distance of `Limit`: with no
// more than `Limit` byte values held by one text alone, either way round.
template <std::size_t Limit>
std::size_t first_within(const std::uint64_t* signatures, std::size_t at, std::size_t stop,
                         std::uint64_t pattern) {
    for (; at < stop; ++at) {
        std::uint64_t only_pattern = pattern & ~signatures[at];
        std::uint64_t only_text = signatures[at] & ~pattern;
        for (std::size_t i = 0; i < Limit; ++i) {
            only_pattern &= only_pattern - 1;
            only_text &= only_text - 1;
        }
        if ((only_pattern | only_text) == 0) break;
    }
    return at;
}

std::size_t first_within(const std::uint64_t* signatures, std::size_t at, std::size_t stop,
                         std::uint64_t pattern, std::size_t limit) {
    switch (limit) {
        case 0:
            return first_within<0>(signatures, at, stop, pattern);
        case 1:
            return first_within<1>(signatures, at, stop, pattern);
        case 2:
            return first_within<2>(signatures, at, stop, pattern);
        default:
            return first_within<kMaxDistance>(signatures, at, stop, pattern);
    }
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

// Candidates whose distance is worked out together: independent columns keep the processor
// busy while each waits on its own carries.
constexpr std::size_t kLanes = CandidateList::kLanes;
using Lanes = std::array<std::size_t, kLanes>;

// Levenshtein distances over bytes from a pattern of 1 to 64 bytes to `texts`, all `n` bytes
// long: each one when at most `limit`, else limit + 1. One word holds a column of the table.
void word_distances(const Pattern& pattern, const std::array<const char*, kLanes>& texts,
                    std::size_t n, std::size_t limit, Lanes& out) {
    const std::uint64_t last = std::uint64_t{1} << (pattern.text.size() - 1);
    std::array<std::uint64_t, kLanes> plus, minus;  // vertical steps of +1 and of -1
    Lanes score;
    plus.fill(~std::uint64_t{0});
    minus.fill(0);
    score.fill(pattern.text.size());
    for (std::size_t j = 0; j < n; ++j) {
        std::size_t least = SIZE_MAX;
        for (std::size_t l = 0; l < kLanes; ++l) {
            const std::uint64_t eq = pattern.positions[static_cast<unsigned char>(texts[l][j])];
            const std::uint64_t xv = eq | minus[l];
            const std::uint64_t xh = (((eq & plus[l]) + plus[l]) ^ plus[l]) | eq;
            std::uint64_t hplus = minus[l] | ~(xh | plus[l]);
            std::uint64_t hminus = plus[l] & xh;
            score[l] += (hplus & last) != 0;
            score[l] -= (hminus & last) != 0;
            hplus = (hplus << 1) | 1;  // row 0 rises by one a byte: all of the text is matched
            hminus <<= 1;
            plus[l] = hminus | ~(xv | hplus);
            minus[l] = hplus & xv;
            least = std::min(least, score[l]);
        }
        // The last row falls by at most one per byte still to come.
        if (least > limit + (n - j - 1)) {
            out.fill(limit + 1);
            return;
        }
    }
    for (std::size_t l = 0; l < kLanes; ++l) out[l] = score[l] <= limit ? score[l] : limit + 1;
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

// The distances from the pattern to the first `count` of `texts`, all `n` bytes long and at
// most `limit` bytes longer or shorter than the pattern; unused lanes repeat the first text.
void bounded_distances(const Pattern& pattern, std::array<const char*, kLanes>& texts,
                       std::size_t count, std::size_t n, std::size_t limit, Lanes& out) {
    if (pattern.text.empty()) {
        out.fill(n);
    } else if (pattern.text.size() <= kWordBytes) {
        for (std::size_t l = count; l < kLanes; ++l) texts[l] = texts[0];
        word_distances(pattern, texts, n, limit, out);
    } else {
        for (std::size_t l = 0; l < count; ++l) {
            out[l] = band_distance(pattern.text, std::string_view(texts[l], n), limit);
        }
    }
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
    // By length, then list order.
    std::vector<std::pair<std::size_t, std::uint32_t>> order(candidates.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = {lowered[i].size(), static_cast<std::uint32_t>(i)};
    }
    std::sort(order.begin(), order.end());
    lowered_.reserve(bytes);
    signatures_.reserve(order.size());
    ranks_.reserve(order.size());
    ids_.reserve(order.size());
    for (const auto& [length, rank] : order) {
        const std::string& text = lowered[rank];
        if (groups_.empty() || groups_.back().length != text.size()) {
            groups_.push_back(Group{text.size(), ranks_.size(), lowered_.size()});
        }
        signatures_.push_back(signature_of(text));
        ranks_.push_back(rank);
        ids_.push_back(candidates[rank].second);
        lowered_ += text;
    }
    groups_.push_back(Group{0, ranks_.size(), lowered_.size()});
}

std::size_t CandidateList::next_batch(std::uint64_t signature, const Group& group, std::size_t& e,
                                      std::size_t stop, std::size_t limit,
                                      std::array<std::size_t, kLanes>& batch,
                                      std::array<const char*, kLanes>& texts) const {
    std::size_t count = 0;
    while (count < kLanes) {
        const std::size_t from = e;
        e = first_within(signatures_.data(), e, stop, signature, limit);
        WorkMeter::count(e - from + 1);
        if (e == stop) break;
        texts[count] = lowered_.data() + group.offset + (e - group.begin) * group.length;
        batch[count++] = e++;
    }
    return count;
}

std::optional<std::uint32_t> CandidateList::closest(std::string_view name) const {
    WorkMeter::count();  // a search, however few candidates it reaches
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

    // A candidate wins with a smaller distance than the best so far, or the same one earlier in
    // the list. A group holds its entries in list order, so up to `split` they may tie the
    // best, and from there on must beat it.
    std::size_t best = kMaxDistance;
    std::uint32_t best_rank = UINT32_MAX;
    std::optional<std::uint32_t> found;
    for (std::size_t r = 0; r < reached; ++r) {
        const auto [gap, g] = reach[r];
        if (gap > best) continue;
        const Group& here = groups_[g];
        const std::size_t end = groups_[g + 1].begin;
        std::size_t split = static_cast<std::size_t>(
            std::lower_bound(ranks_.begin() + static_cast<std::ptrdiff_t>(here.begin),
                             ranks_.begin() + static_cast<std::ptrdiff_t>(end), best_rank) -
            ranks_.begin());
        std::size_t e = here.begin;
        for (;;) {
            const bool may_tie = e < split;
            if (!may_tie && best < gap + 1) break;
            const std::size_t limit = may_tie ? best : best - 1;
            const std::size_t stop = may_tie ? split : end;
            // The next few candidates whose signature alone does not prove them too far.
            std::array<std::size_t, kLanes> batch;
            std::array<const char*, kLanes> texts;
            const std::size_t count =
                next_batch(pattern.signature, here, e, stop, limit, batch, texts);
            if (count == 0) {
                if (stop == end) break;
                continue;
            }
            Lanes distances;
            bounded_distances(pattern, texts, count, here.length, limit, distances);
            // In list order, each against the best as it stands by then.
            for (std::size_t l = 0; l < count; ++l) {
                const std::size_t at = batch[l];
                const bool earlier = ranks_[at] < best_rank;
                if (earlier ? distances[l] > best : distances[l] + 1 > best) continue;
                best = distances[l];
                best_rank = ranks_[at];
                found = ids_[at];
                split = at + 1;
            }
        }
    }
    return found;
}

void CandidateList::each_close(std::string_view name, std::uint32_t limit,
                               const std::function<std::uint32_t(std::uint32_t)>& near) const {
    WorkMeter::count();
    const std::string lower = unicode_lower(name);
    const Pattern pattern(lower);
    const std::size_t length = lower.size();
    const std::size_t shortest = length > kMaxDistance ? length - kMaxDistance : 0;
    const auto real_end = groups_.end() - 1;
    auto group = std::lower_bound(groups_.begin(), real_end, shortest,
                                  [](const Group& g, std::size_t l) { return g.length < l; });
    for (; group != real_end && group->length <= length + kMaxDistance; ++group) {
        const auto rank_begin = ranks_.begin() + static_cast<std::ptrdiff_t>(group->begin);
        const auto rank_end = ranks_.begin() + static_cast<std::ptrdiff_t>((group + 1)->begin);
        // The entries below the limit: a group holds its entries in list order.
        auto stop_at = [&] {
            return static_cast<std::size_t>(std::lower_bound(rank_begin, rank_end, limit) -
                                            ranks_.begin());
        };
        std::size_t stop = stop_at();
        std::size_t e = group->begin;
        while (e < stop) {
            std::array<std::size_t, kLanes> batch;
            std::array<const char*, kLanes> texts;
            const std::size_t count =
                next_batch(pattern.signature, *group, e, stop, kMaxDistance, batch, texts);
            if (count == 0) break;
            Lanes distances;
            bounded_distances(pattern, texts, count, group->length, kMaxDistance, distances);
            for (std::size_t l = 0; l < count; ++l) {
                if (distances[l] > kMaxDistance || ranks_[batch[l]] >= limit) continue;
                limit = near(ids_[batch[l]]);
            }
            stop = std::min(stop, stop_at());
        }
    }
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
