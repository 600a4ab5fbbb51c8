#include "validator/suggestions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.h"
#include "util/lowercase.h"

namespace tarnwick {
namespace {

struct ClosestCase {
    std::string name;
    std::vector<std::string> candidates;  // sorted by bytes, as the schema lists them
    std::optional<std::string> expected;
};

void PrintTo(const ClosestCase& c, std::ostream* os) {
    *os << c.name << " among";
    for (const std::string& candidate : c.candidates) *os << " " << candidate;
}

class ClosestNameTest : public testing::TestWithParam<ClosestCase> {};

TEST_P(ClosestNameTest, FindsExpectedCandidate) {
    const ClosestCase& c = GetParam();
    std::optional<std::string_view> got = closest_name(c.name, c.candidates);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
    if (got) {
        EXPECT_EQ(std::string(*got), *c.expected);
    }
}

const std::vector<std::string> kLabels = {"Movie", "Person"};

INSTANTIATE_TEST_SUITE_P(
    Search, ClosestNameTest,
    testing::Values(
        ClosestCase{"Persn", kLabels, "Person"},   // distance 1
        ClosestCase{"person", kLabels, "Person"},  // case ignored
        ClosestCase{"PERSON", kLabels, "Person"},
        ClosestCase{"Pers", kLabels, "Person"},       // distance 2
        ClosestCase{"Pe", kLabels, std::nullopt},     // Person skipped by length, Movie too far
        ClosestCase{"Personnel", kLabels, "Person"},  // lengths differ by 3, distance 3
        ClosestCase{"Xyz", kLabels, std::nullopt},
        ClosestCase{"Actx", {"Acta", "Actb"}, "Acta"},  // tie: earlier candidate wins
        ClosestCase{"actb", {"Acta", "Actb"}, "Actb"},  // strictly smaller distance replaces
        ClosestCase{"nam", {"age", "name"}, "name"},
        ClosestCase{"ABCDEFG", {"ABC"}, std::nullopt},  // length gap of 4 skips even if close
        ClosestCase{"ABCDEF", {"ABC"}, "ABC"},          // gap 3, distance 3
        ClosestCase{"", {"ab", "abcd"}, "ab"}, ClosestCase{"x", {}, std::nullopt},
        // Lower-casing is the full Unicode mapping, on both sides.
        ClosestCase{"ÄPFEL", {"Zebra", "äpfel"}, "äpfel"},
        // Final sigma: ΟΔΟΣ lowers to οδος ending in ς (CF 82), not σ (CF 83).
        ClosestCase{"ΟΔΟΣ", {"οδο\xCF\x82", "οδο\xCF\x83"}, "οδο\xCF\x82"},
        // A multi-byte character counts as its bytes: é is 2 bytes, so 'caf' -> 'café' is 2 edits.
        ClosestCase{"caf", {"café"}, "café"},
        ClosestCase{"c", {"éé"}, std::nullopt},  // 4 bytes against 1: skipped by length
        ClosestCase{"İx", {"ix"}, "ix"}),        // İ lowers to two code points (3 bytes)
    testing_support::ByContent());

TEST(ClosestNameTest, ReturnsCandidateAsStored) {
    std::vector<std::string_view> candidates = {"NAME"};
    auto got = closest_name("name", candidates);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->data(), candidates[0].data());
}

TEST(SuggestionTest, NameAndPropertyForms) {
    auto name = suggest_name("Persn", std::string_view("Person"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->original, ":Persn");
    EXPECT_EQ(name->replacement, ":Person");
    EXPECT_EQ(name->description, "Replace :Persn with :Person");

    auto property = suggest_property("nam", std::string_view("name"));
    ASSERT_TRUE(property);
    EXPECT_EQ(property->original, "nam");
    EXPECT_EQ(property->replacement, "name");
    EXPECT_EQ(property->description, "Replace property 'nam' with 'name'");

    EXPECT_FALSE(suggest_name("Xyz", std::nullopt));
    EXPECT_FALSE(suggest_property("Xyz", std::nullopt));
    EXPECT_EQ(did_you_mean_suffix(":", std::string_view("Person")), ", did you mean :Person?");
    EXPECT_EQ(did_you_mean_suffix(".", std::nullopt), "");
}

TEST(UnicodeLowerTest, MatchesFullMapping) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"MATCH", "match"}, {"ÀÉÎ", "àéî"},
        {"İ", "i\xCC\x87"},              // expands
        {"ΣΑΣ", "σας"},                  // final sigma at the end of a word
        {"Σ", "σ"},                      // nothing cased before it
        {"ΑΣ'Β", "ασ'β"},                // ' is case-ignorable, Β is cased after it: not final
        {"ΑΣ.", "ας."},     {"𐐀", "𐐨"},  // outside the basic plane
        {"Ⅻ", "ⅻ"},         {"\xFF\xC3(A", "\xFF\xC3(a"},  // invalid bytes kept
    };
    for (const Case& c : cases) EXPECT_EQ(unicode_lower(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace tarnwick
