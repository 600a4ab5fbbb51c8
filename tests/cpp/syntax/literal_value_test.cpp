// The literal readings on their own, including texts that the grammar never
// hands them (signs, upper-case prefixes, unreadable text).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "parser/syntax/literal_values.h"

namespace tarnwick::syntax {
namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(LiteralValue, Integers) {
    // Hex accepts either case of x, but octal only a lower-case o. A sign before the digits is
    // read, and so is a minus after 0x, while a minus before 0x gives 0. Out-of-range values, bad
    // digits, empty text and trailing junk all give 0. The range runs from kMin to kMax inclusive.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"0", 0},
        {"007", 7},
        {"0x1F", 31},
        {"0X1f", 31},
        {"0o17", 15},
        {"0O17", 0},  // only a lower-case o marks octal
        {"0o8", 0},
        {"0x", 0},
        {"+5", 5},
        {"-5", -5},
        {"0x-1F", -31},
        {"-0x1F", 0},
        {"9223372036854775807", kMax},
        {"9223372036854775808", 0},
        {"-9223372036854775808", kMin},
        {"-9223372036854775809", 0},
        {"0x7fffffffffffffff", kMax},
        {"0x8000000000000000", 0},
        {"99999999999999999999", 0},
        {"", 0},
        {"-", 0},
        {"12a", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(integer_literal_value(text), value) << text;
}

// Blanks around the number are accepted, and so are signs and hex. Empty text, a lone sign or an
// overflow gives nullopt instead of 0.
TEST(LiteralValue, HopBounds) {
    EXPECT_EQ(hop_bound_value(" 3 "), 3);
    EXPECT_EQ(hop_bound_value("-2"), -2);
    EXPECT_EQ(hop_bound_value("0x10"), 16);
    EXPECT_EQ(hop_bound_value(""), std::nullopt);
    EXPECT_EQ(hop_bound_value("+"), std::nullopt);
    EXPECT_EQ(hop_bound_value("99999999999999999999"), std::nullopt);
}

// Overflow gives infinity, underflow below the subnormal range gives 0, and a subnormal value is
// kept. Unreadable text gives 0.
TEST(LiteralValue, Floats) {
    EXPECT_EQ(float_literal_value("1."), 1.0);
    EXPECT_EQ(float_literal_value("1.5e3"), 1500.0);
    EXPECT_EQ(float_literal_value("1.5E-3"), 0.0015);
    EXPECT_EQ(float_literal_value("0.30000000000000004"), 0.30000000000000004);
    EXPECT_EQ(float_literal_value("2.5e-320"), 2.5e-320);  // subnormal, not zero
    EXPECT_TRUE(std::isinf(float_literal_value("1.0e400")));
    EXPECT_TRUE(std::isinf(float_literal_value("123456789.0e308")));
    EXPECT_EQ(float_literal_value("1.0e-400"), 0.0);
    EXPECT_EQ(float_literal_value("0.000001e-330"), 0.0);
    EXPECT_EQ(float_literal_value("x"), 0.0);
}

// The quotes are removed, and a backslash before the closing quote is kept as written.
// is_all_prefix ignores case and rejects text shorter than "all".
TEST(LiteralValue, StringsAndAllPrefix) {
    EXPECT_EQ(string_literal_value("'abc'"), "abc");
    EXPECT_EQ(string_literal_value("\"\""), "");
    EXPECT_EQ(string_literal_value("'a\\'"), "a\\");
    EXPECT_TRUE(is_all_prefix("allShortestPaths"));
    EXPECT_TRUE(is_all_prefix("ALLSHORTESTPATHS"));
    EXPECT_FALSE(is_all_prefix("shortestPath"));
    EXPECT_FALSE(is_all_prefix("al"));
}

}  // namespace
}  // namespace tarnwick::syntax
