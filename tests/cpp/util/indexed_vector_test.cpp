#include "util/indexed_vector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "util/string_hash.h"

namespace tarnwick {
namespace {

struct Entry {
    std::string_view key;
    int value = 0;
};

struct KeyOf {
    std::string_view operator()(const Entry& entry) const { return entry.key; }
};

using Erasable = IndexedVector<Entry, KeyOf, KeyedTextHash, true>;
using Names = IndexedVector<std::string_view, std::identity, KeyedTextHash>;

std::vector<std::string> keys(std::size_t count) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back("k" + std::to_string(i));
    return out;
}

// Sizes on both sides of the point where the index is made.
constexpr std::size_t kSizes[] = {1, 15, 16, 17, 18, 40};

TEST(IndexedVector, FindsWhatWasAddedOnEitherSideOfTheIndex) {
    for (std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        const std::vector<std::string> all = keys(size + 1);  // the last is never added
        Names names;
        Erasable entries;
        for (std::size_t i = 0; i < size; ++i) {
            names.push_back(all[i]);
            entries.push_back({all[i], static_cast<int>(i)});
        }
        EXPECT_EQ(names.indexed(), size > Names::kIndexThreshold);
        EXPECT_EQ(entries.indexed(), size > Erasable::kIndexThreshold);
        for (std::size_t i = 0; i < size; ++i) {
            EXPECT_TRUE(names.contains(all[i])) << all[i];
            ASSERT_EQ(entries.position(all[i]), i) << all[i];
            EXPECT_EQ(entries[i].value, static_cast<int>(i));
        }
        EXPECT_FALSE(names.contains(all[size]));
        EXPECT_EQ(entries.position(all[size]), Erasable::npos);
    }
}

// Only a scan compares keys one by one; the index compares none that the caller counts.
TEST(IndexedVector, CountsTheKeysAScanCompares) {
    ASSERT_GT(Names::kIndexThreshold, 2u);
    const std::vector<std::string> all = keys(Names::kIndexThreshold + 1);
    Names names;
    for (std::size_t i = 0; i < Names::kIndexThreshold; ++i) names.push_back(all[i]);
    std::uint64_t compared = 0;
    EXPECT_TRUE(names.contains(all[2], &compared));
    EXPECT_EQ(compared, 3u);
    EXPECT_FALSE(names.contains("absent", &compared));
    EXPECT_EQ(compared, 3u + Names::kIndexThreshold);
    names.push_back(all.back());
    compared = 0;
    EXPECT_TRUE(names.contains(all[2], &compared));
    EXPECT_EQ(compared, 0u);
}

// Erasing moves the last item into the gap: every position the index gives must still be where
// the item stands, and an erased key must be gone, with or without the index.
TEST(IndexedVector, ErasingKeepsEveryPositionTrue) {
    for (std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        const std::vector<std::string> all = keys(size);
        Erasable entries;
        for (std::size_t i = 0; i < size; ++i) entries.push_back({all[i], static_cast<int>(i)});
        std::vector<bool> erased(size, false);
        for (std::size_t i = 0; i < size; i += 3) {  // every third, from the first
            const std::size_t at = entries.position(all[i]);
            ASSERT_LT(at, entries.size()) << all[i];
            entries.erase_at(at);
            erased[i] = true;
        }
        for (std::size_t i = 0; i < size; ++i) {
            const std::size_t at = entries.position(all[i]);
            if (erased[i]) {
                EXPECT_EQ(at, Erasable::npos) << all[i];
                continue;
            }
            ASSERT_LT(at, entries.size()) << all[i];
            EXPECT_EQ(entries[at].key, all[i]);
            EXPECT_EQ(entries[at].value, static_cast<int>(i));
        }
        // What is left can be added to again and found.
        entries.push_back({"again", -1});
        const std::size_t again = entries.position("again");
        ASSERT_LT(again, entries.size());
        EXPECT_EQ(entries[again].value, -1);
        entries.clear();
        EXPECT_TRUE(entries.empty());
        EXPECT_FALSE(entries.indexed());
        EXPECT_EQ(entries.position(all[0]), Erasable::npos);
    }
}

}  // namespace
}  // namespace tarnwick
