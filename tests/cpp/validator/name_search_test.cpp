// The fast "did you mean" search against a plain reading of the rule, on random names and lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "schema/schema.h"
#include "support/carried_failure.h"
#include "util/lowercase.h"
#include "validator/suggestion_index.h"
#include "validator/suggestions.h"

namespace tarnwick {
namespace {

// The rule as written: both lower-cased, a length gap of 4 or more skipped, byte Levenshtein
// row by row over the name with two rows of the candidate's length plus one, abandoned once a
// row's smallest value passes 3; the first candidate of the smallest distance up to 3 wins.
std::optional<std::size_t> plain_closest(std::string_view name,
                                         const std::vector<std::string>& candidates) {
    const std::string a = unicode_lower(name);
    std::optional<std::size_t> best;
    std::size_t best_distance = 0;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const std::string b = unicode_lower(candidates[c]);
        const std::size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
        if (gap >= 4) continue;
        std::vector<std::size_t> row(b.size() + 1), next(b.size() + 1);
        for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
        bool abandoned = false;
        for (std::size_t i = 0; i < a.size() && !abandoned; ++i) {
            next[0] = i + 1;
            std::size_t row_min = next[0];
            for (std::size_t j = 0; j < b.size(); ++j) {
                next[j + 1] = std::min({row[j + 1] + 1, next[j] + 1, row[j] + (a[i] != b[j])});
                row_min = std::min(row_min, next[j + 1]);
            }
            abandoned = row_min > 3;
            std::swap(row, next);
        }
        if (abandoned) continue;
        const std::size_t distance = row[b.size()];
        if (distance <= 3 && (!best || distance < best_distance)) {
            best = c;
            best_distance = distance;
        }
    }
    return best;
}

// Unbounded, to tell which cases a run has covered.
std::size_t full_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i + 1;
        for (std::size_t j = 0; j < b.size(); ++j) {
            const std::size_t up = row[j + 1];
            row[j + 1] = std::min({up + 1, row[j] + 1, diagonal + (a[i] != b[j])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// Mostly a few letters of both cases, so that close names, ties and case-only differences are
// common; then a stray byte and multi-byte letters whose lower case changes length or depends on
// context: é, É, ß, İ, Σ, σ, ς, 𐐀.
const std::vector<std::string> kUnits = {
    "a",        "b",        "c",        "A",        "B",        "C",
    "a",        "b",        "A",        "B",        "_",        "1",
    "i",        "'",        " ",        "\xFF",     "\xC3\xA9", "\xC3\x89",
    "\xC3\x9F", "\xC4\xB0", "\xCE\xA3", "\xCF\x83", "\xCF\x82", "\xF0\x90\x90\x80"};

class Texts {
  public:
    explicit Texts(std::uint64_t seed) : random_(seed) {}

    std::size_t below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

    std::string unit() { return kUnits[below(kUnits.size())]; }

    std::string fresh(std::size_t units) {
        std::string out;
        for (std::size_t i = 0; i < units; ++i) out += unit();
        return out;
    }

    // `edits` byte edits of `text`, now and then a whole unit, or a case flip of an ASCII letter.
    std::string edited(std::string text, std::size_t edits) {
        for (std::size_t e = 0; e < edits; ++e) {
            const std::size_t at = text.empty() ? 0 : below(text.size() + 1);
            switch (below(5)) {
                case 0:
                    text.insert(at, unit());
                    break;
                case 1:
                    if (at < text.size()) text.erase(at, 1);
                    break;
                case 2:
                    if (at < text.size()) text[at] = unit()[0];
                    break;
                case 3:
                    text.insert(at, 1, static_cast<char>('a' + below(3)));
                    break;
                default:
                    if (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])))
                        text[at] ^= 0x20;
                    break;
            }
        }
        return text;
    }

    // A name, and a list in byte order without repeats built around it: some candidates a few
    // edits away, some of lengths 3 and 4 bytes off, the rest unrelated. Every few cases the
    // name is long enough that the search leaves its one-word distance.
    std::pair<std::string, std::vector<std::string>> case_of_search() {
        const std::size_t units = below(8) == 0 ? 40 + below(40) : below(9);
        const std::string base = fresh(units);
        std::vector<std::string> candidates;
        const std::size_t count = below(24);
        for (std::size_t i = 0; i < count; ++i) {
            switch (below(4)) {
                case 0:
                    candidates.push_back(fresh(below(10)));
                    break;
                case 1: {
                    std::string padded = base;
                    padded.append(3 + below(2), static_cast<char>('a' + below(3)));
                    candidates.push_back(below(2) ? padded
                                                  : padded.substr(padded.size() - base.size()));
                    break;
                }
                default:
                    candidates.push_back(edited(base, below(6)));
                    break;
            }
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        std::string name = below(3) == 0 ? fresh(units) : edited(base, below(5));
        return {std::move(name), std::move(candidates)};
    }

  private:
    std::mt19937_64 random_;
};

// What a run of random cases went through, so that a generator gone dull fails the test.
struct Coverage {
    int winner_at_3 = 0;       // a winner exactly 3 away
    int nearest_at_4 = 0;      // no winner, and the closest candidate in length reach 4 away
    int winner_gap_3 = 0;      // a winner whose length is 3 bytes off
    int gap_4_close = 0;       // a candidate 4 bytes off in length, and 4 edits away
    int ties = 0;              // two or more candidates at the winning distance
    int case_only = 0;         // the winner differs from the name only in case
    int long_winner = 0;       // a winner for a name of more than 64 bytes
    int non_ascii_winner = 0;  // a winner holding a multi-byte character or a stray byte
};

void count(Coverage& seen, std::string_view name, const std::vector<std::string>& candidates,
           std::optional<std::size_t> winner) {
    const std::string a = unicode_lower(name);
    std::vector<std::size_t> distances;
    std::size_t nearest = SIZE_MAX;
    for (const std::string& candidate : candidates) {
        const std::string b = unicode_lower(candidate);
        distances.push_back(full_distance(a, b));
        const std::size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
        if (gap <= 3) nearest = std::min(nearest, distances.back());
        if (gap == 4 && distances.back() == 4) ++seen.gap_4_close;
    }
    if (!winner) {
        seen.nearest_at_4 += nearest == 4;
        return;
    }
    const std::string& won = candidates[*winner];
    const std::size_t distance = distances[*winner];
    const std::string b = unicode_lower(won);
    seen.winner_at_3 += distance == 3;
    seen.winner_gap_3 += (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) == 3;
    seen.ties += std::count(distances.begin(), distances.end(), distance) > 1;
    seen.case_only += distance == 0 && won != name;
    seen.long_winner += a.size() > 64;
    seen.non_ascii_winner += std::any_of(
        won.begin(), won.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

TEST(NameSearchTest, AgreesWithThePlainRuleOnRandomLists) {
    Texts texts(0x5eed);
    Coverage seen;
    for (int round = 0; round < 5000; ++round) {
        const auto [name, candidates] = texts.case_of_search();
        const std::optional<std::size_t> expected = plain_closest(name, candidates);
        const std::optional<std::string_view> got = closest_name(name, candidates);
        ASSERT_EQ(got.has_value(), expected.has_value()) << round << " " << name;
        if (got) {
            ASSERT_EQ(got->data(), candidates[*expected].data())
                << round << " " << name << " gave " << *got << " for " << candidates[*expected];
        }
        count(seen, name, candidates, expected);
    }
    for (int covered : {seen.winner_at_3, seen.nearest_at_4, seen.winner_gap_3, seen.gap_4_close,
                        seen.ties, seen.case_only, seen.long_winner, seen.non_ascii_winner}) {
        EXPECT_GE(covered, 20);
    }
}

// Distances and gaps at the limits, each with a name short enough for the one-word distance
// and one past 64 bytes.
TEST(NameSearchTest, LimitsOnShortAndLongNames) {
    struct Case {
        std::string name;
        std::vector<std::string> candidates;
        std::optional<std::size_t> expected;
    };
    for (const std::string& stem : {std::string("Qz"), std::string(70, 'q')}) {
        const std::vector<Case> cases = {
            {stem + "abc", {stem + "xyz"}, 0},                            // distance 3
            {stem + "abcd", {stem + "wxyz"}, std::nullopt},               // distance 4
            {stem, {stem + "abc"}, 0},                                    // gap 3
            {stem, {stem + "abcd"}, std::nullopt},                        // gap 4
            {stem + "ab", {stem + "AX", stem + "aY"}, 0},                 // tie at 1: the first
            {stem + "ab", {stem + "XY", stem + "aY"}, 1},                 // 1 beats 2
            {stem + "ab", {stem + "aY", stem + "AB"}, 1},                 // 0 beats an earlier 1
            {stem + "\xC3\x89", {stem + "\xC3\xA9"}, 0},                  // É lowers to é
            {stem + "\xC4\xB0", {stem + "i"}, 0},                         // İ lowers to 3 bytes
            {stem + "\xF0\x90\x90\x80", {stem + "\xF0\x90\x90\xA8"}, 0},  // 4-byte letter lowers
            {stem + "x", {stem + "\xC3\xA9x"}, 0},                        // é counts as 2 bytes
            {stem + "x", {stem + "\xF0\x90\x90\xA8x"}, std::nullopt},     // 4 bytes: gap 4
        };
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            EXPECT_EQ(plain_closest(c.name, c.candidates), c.expected) << stem.size() << " " << i;
            std::optional<std::string_view> got = closest_name(c.name, c.candidates);
            ASSERT_EQ(got.has_value(), c.expected.has_value()) << stem.size() << " " << i;
            if (got) {
                EXPECT_EQ(*got, c.candidates[*c.expected]);
            }
        }
    }
}

// Where the schema holds `text` in the listing `list`, or null when it does not hold it there.
const char* stored(const Schema& schema, NameList list, std::string_view text) {
    auto in = [&](const PropertySet* set) -> const char* {
        if (!set) return nullptr;
        for (const std::string& item : *set) {
            if (item == text) return item.data();
        }
        return nullptr;
    };
    auto key_in = [&](const auto& map) -> const char* {
        const std::size_t at = map.position(text);
        return at < map.size() ? (map.begin() + at)->first.data() : nullptr;
    };
    switch (list.kind) {
        case NameList::Kind::NodeLabels:
            return key_in(schema.nodes);
        case NameList::Kind::RelTypes:
            return key_in(schema.relationships);
        case NameList::Kind::NodeProperties:
            return in(schema.find_node(list.owner));
        case NameList::Kind::RelProperties: {
            const RelationshipDef* def = schema.find_relationship(list.owner);
            return in(def ? &def->property_set : nullptr);
        }
    }
    return nullptr;
}

// Random schemas whose labels and types are the random lists, in shuffled order so the
// schema's own order differs from byte order, each label and each type with keys of its own (a
// random part of the lists): the shared index gives the plain rule's answer over each sorted
// listing, viewing the schema's own text, for several names per index and the keys of a few
// labels and types each, so a list taken for another label's or type's would show.
TEST(NameSearchTest, SchemaIndexAgreesWithThePlainRule) {
    Texts texts(0xface);
    std::mt19937_64 shuffle(7);
    for (int round = 0; round < 2000; ++round) {
        // References rather than a structured binding: the lambda below reads the
        // candidates, and clang 14 does not let a lambda capture a structured binding.
        auto search = texts.case_of_search();
        const std::string& name = search.first;
        const std::vector<std::string>& candidates = search.second;
        if (candidates.empty()) continue;
        std::vector<std::string> shuffled = candidates;
        std::shuffle(shuffled.begin(), shuffled.end(), shuffle);
        // Keys in byte order, as the listings give them.
        auto some_keys = [&] {
            std::vector<std::string> keys;
            for (const std::string& text : candidates) {
                if (texts.below(2)) keys.push_back(text);
            }
            return keys;
        };
        std::map<std::string, std::vector<std::string>> label_keys, type_keys;
        Schema schema;
        for (const std::string& text : shuffled) {
            const std::vector<std::string>& on_label = label_keys[text] = some_keys();
            const std::vector<std::string>& on_type = type_keys[text] = some_keys();
            schema.set_node(text, PropertySet(on_label.begin(), on_label.end()));
            schema.set_relationship(text, "a", "b", PropertySet(on_type.begin(), on_type.end()));
        }
        const SuggestionIndex index(schema);
        for (int n = 0; n < 4; ++n) {
            const std::string probe =
                n == 0 ? name
                       : texts.edited(candidates[texts.below(candidates.size())], texts.below(5));
            std::vector<std::pair<NameList, const std::vector<std::string>*>> lists = {
                {NameList::node_labels(), &candidates}, {NameList::rel_types(), &candidates}};
            for (int k = 0; k < 3; ++k) {
                const std::string& owner = shuffled[texts.below(shuffled.size())];
                lists.emplace_back(NameList::node_properties(owner), &label_keys[owner]);
                lists.emplace_back(NameList::rel_properties(owner), &type_keys[owner]);
            }
            for (const auto& [list, listed] : lists) {
                const std::optional<std::size_t> expected = plain_closest(probe, *listed);
                const std::optional<std::string_view> got = index.closest(schema, probe, list);
                ASSERT_EQ(got.has_value(), expected.has_value())
                    << round << " " << probe << " in " << list.owner;
                if (!got) continue;
                ASSERT_EQ(*got, (*listed)[*expected])
                    << round << " " << probe << " in " << list.owner;
                EXPECT_EQ(got->data(), stored(schema, list, *got)) << "a view of the schema's text";
            }
        }
        EXPECT_FALSE(index.closest(schema, name, NameList::node_properties("\x01missing")));
    }
}

// Several threads meeting an index whose lists are not made yet all get the same answers.
TEST(NameSearchTest, SharedIndexFromManyThreads) {
    Texts texts(0xbeef);
    Schema schema;
    std::vector<std::string> labels;
    for (int i = 0; i < 500; ++i) labels.push_back(texts.fresh(3 + texts.below(6)));
    for (const std::string& label : labels) schema.set_node(label, PropertySet{"name", "title"});
    const std::vector<std::string> sorted = schema.node_labels();
    std::vector<std::string> probes;
    for (int i = 0; i < 200; ++i)
        probes.push_back(texts.edited(labels[texts.below(labels.size())], 2));
    const SuggestionIndex index(schema);
    std::vector<std::vector<std::optional<std::string_view>>> answers(4);
    testing_support::run_on_threads(answers.size(), [&](std::size_t t) {
        for (const std::string& probe : probes) {
            answers[t].push_back(index.closest(schema, probe, NameList::node_labels()));
        }
    });
    for (std::size_t p = 0; p < probes.size(); ++p) {
        const std::optional<std::size_t> expected = plain_closest(probes[p], sorted);
        for (const auto& answer : answers) {
            ASSERT_EQ(answer[p].has_value(), expected.has_value()) << probes[p];
            if (expected) {
                EXPECT_EQ(*answer[p], sorted[*expected]);
            }
        }
    }
}

}  // namespace
}  // namespace tarnwick
