#include "generator/random_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

namespace tarnwick {
namespace {

// A state whose next next_u64 is `first`: with s0 = 0 the output is
// rotl(s3, 23), and s1 steers the word after it.
RngState state_yielding(std::uint64_t first, std::uint64_t s1) {
    return RngState{0, s1, 0, std::rotr(first, 23)};
}

// The number of next_u64 words a draw consumed, found by stepping a twin.
int words_consumed(RngState before, const RngState& after) {
    for (int n = 0; n <= 4; ++n) {
        if (before == after) return n;
        next_u64(before);
    }
    return -1;
}

TEST(RandomSource, SplitMix64SeedZero) {
    RngState s = seed_state(0);
    EXPECT_EQ(s.s0, 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(s.s1, 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(s.s2, 0x06C45D188009454FULL);
    EXPECT_EQ(s.s3, 0xF88BB8A8724C81ECULL);
}

TEST(RandomSource, XoshiroOutputs) {
    RngState zero = seed_state(0);
    EXPECT_EQ(next_u64(zero), 0x53175D61490B23DFULL);
    EXPECT_EQ(next_u64(zero), 0x61DA6F3DC380D507ULL);
    EXPECT_EQ(next_u64(zero), 0x5C0FDF91EC9A7BFCULL);
    RngState s42 = seed_state(42);
    EXPECT_EQ(next_u64(s42), 0xD0764D4F4476689FULL);
    EXPECT_EQ(next_u64(s42), 0x519E4174576F3791ULL);
}

TEST(RandomSource, NextU32IsTheHighHalf) {
    RngState a = seed_state(0);
    EXPECT_EQ(next_u32(a), 0x53175D61U);
    EXPECT_EQ(next_u32(a), 0x61DA6F3DU);
}

TEST(RandomSource, BytesAreLittleEndianAndZeroFallsBackToSeedZero) {
    std::array<std::uint8_t, 32> bytes{};
    EXPECT_EQ(state_from_bytes(bytes), seed_state(0));
    bytes[0] = 0x01;
    bytes[9] = 0x02;
    bytes[31] = 0x80;
    RngState s = state_from_bytes(bytes);
    EXPECT_EQ(s.s0, 0x01ULL);
    EXPECT_EQ(s.s1, 0x0200ULL);
    EXPECT_EQ(s.s2, 0ULL);
    EXPECT_EQ(s.s3, 0x8000000000000000ULL);
}

TEST(RandomSource, OsSeedingIsNeverZeroAndDiffers) {
    RngState a = seed_state_from_os();
    RngState b = seed_state_from_os();
    EXPECT_NE(a.s0 | a.s1 | a.s2 | a.s3, 0ULL);
    EXPECT_NE(a, b);
}

TEST(RandomSource, BelowOneAndPowersOfTwoTakeOneWord) {
    RngState s = seed_state(7);
    for (int i = 0; i < 100; ++i) {
        RngState before = s;
        EXPECT_EQ(below(s, 1), 0U);
        EXPECT_EQ(words_consumed(before, s), 1);
        before = s;
        RngState twin = s;
        EXPECT_EQ(below(s, 4), next_u64(twin) >> 62);
        EXPECT_EQ(words_consumed(before, s), 1);
    }
}

// below(3): a low half of 0xFFFFFFFF or 0xFFFFFFFE forces a second word,
// whose product decides the carry; anything lower settles on one word.
TEST(RandomSource, BelowSecondDrawBranch) {
    struct Case {
        std::uint64_t first;
        std::uint64_t s1;
        std::uint32_t expected;
        int words;
    };
    const Case cases[] = {
        // 3 * 0x55555555 = 0xFFFFFFFF: second word 0x555560AA gives 1, a carry.
        {0x5555555500000000ULL, 1, 1, 2},
        // 3 * 0xAAAAAAAA = 0x1FFFFFFFE: hi 1; second word 0xAAAAC154 gives 2, a carry.
        {0xAAAAAAAA00000000ULL, 1, 2, 2},
        // 3 * 0x55555554 = 0xFFFFFFFC: low enough for one word.
        {0x5555555400000000ULL, 1, 0, 1},
        {0xFFFFFFFF00000000ULL, 1, 2, 1},
    };
    for (const Case& c : cases) {
        RngState s = state_yielding(c.first, c.s1);
        RngState before = s;
        EXPECT_EQ(below(s, 3), c.expected) << std::hex << c.first;
        EXPECT_EQ(words_consumed(before, s), c.words) << std::hex << c.first;
    }
    // Same first word, but a second word of 0x55553EAA (times 3 below 2^32): no carry.
    RngState s{1, 0, 0, 0xFFFFFEAAAAAAA9FEULL};
    RngState before = s;
    EXPECT_EQ(below(s, 3), 0U);
    EXPECT_EQ(words_consumed(before, s), 2);
}

TEST(RandomSource, RangeInclusiveSecondDrawBranch) {
    // 100 * 0x028F5C28F5C28F5C = 2^64 - 16: a second word is needed.
    constexpr std::uint64_t first = 0x028F5C28F5C28F5CULL;
    RngState carry = state_yielding(first, 1);  // second word gives 84 >= 16
    RngState before = carry;
    EXPECT_EQ(random_range_inclusive(carry, 1, 100), 2U);
    EXPECT_EQ(words_consumed(before, carry), 2);
    RngState no_carry = state_yielding(first, 0x2BDC545D6B4B87ULL);  // second gives 0
    EXPECT_EQ(random_range_inclusive(no_carry, 1, 100), 1U);

    RngState s = seed_state(3);
    for (int i = 0; i < 2000; ++i) {
        std::uint64_t v = random_range_inclusive(s, 1, 100);
        ASSERT_GE(v, 1U);
        ASSERT_LE(v, 100U);
    }
    EXPECT_EQ(random_range_inclusive(s, 5, 5), 5U);
    RngState twin = s;
    EXPECT_EQ(random_range_inclusive(s, 0, ~0ULL), next_u64(twin));
}

TEST(RandomSource, RandomIndexWidePathUsesWholeWords) {
    RngState s = seed_state(9);
    RngState twin = s;
    const std::uint64_t len = std::uint64_t{1} << 32;
    // A power of two never needs the second word: the top 32 bits of the word.
    EXPECT_EQ(random_index(s, len), next_u64(twin) >> 32);
    EXPECT_EQ(s, twin);
    twin = s;
    EXPECT_EQ(random_index(s, 5), below(twin, 5));
}

TEST(RandomSource, ChanceThresholds) {
    RngState a = state_yielding(kChanceQuarter - 1, 1);
    EXPECT_TRUE(chance(a, kChanceQuarter));
    RngState b = state_yielding(kChanceQuarter, 1);
    EXPECT_FALSE(chance(b, kChanceQuarter));
    RngState c = state_yielding(kChanceQuarter, 1);
    EXPECT_TRUE(chance(c, kChanceHalf));
}

TEST(RandomSource, SampleIndicesFollowFloyd) {
    RngState s = seed_state(11);
    for (int i = 0; i < 200; ++i) {
        RngState twin = s;
        std::vector<std::uint64_t> got = sample_indices(s, 5, 2);
        std::uint64_t t1 = below(twin, 4);
        std::uint64_t t2 = below(twin, 5);
        std::vector<std::uint64_t> expected =
            t1 == t2 ? std::vector<std::uint64_t>{4, t1} : std::vector<std::uint64_t>{t1, t2};
        ASSERT_EQ(got, expected);
        ASSERT_EQ(s, twin);

        twin = s;
        EXPECT_EQ(sample_indices(s, 7, 1), std::vector<std::uint64_t>{below(twin, 7)});

        std::vector<std::uint64_t> perm = sample_indices(s, 3, 3);
        std::sort(perm.begin(), perm.end());
        ASSERT_EQ(perm, (std::vector<std::uint64_t>{0, 1, 2}));
    }
}

}  // namespace
}  // namespace tarnwick
