// The known-function table: its rows, the look-up by a name as written, and which aggregates take
// numbers only.
#include "validator/known_functions.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace tarnwick {
namespace {

TEST(KnownFunctionsTest, TableAndLookUp) {
    ASSERT_EQ(known_functions().size(), 73u);
    EXPECT_EQ(known_functions().front().name, "count");
    EXPECT_EQ(known_functions().back().name, "exists");
    for (const char* name : {"COUNT", "Count", "count"}) {
        const KnownFunction* f = find_known_function(name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->name, "count");
        EXPECT_TRUE(f->aggregate);
    }
    EXPECT_EQ(find_known_function("my.text.join"), nullptr);
    const KnownFunction* coalesce = find_known_function("coalesce");
    ASSERT_NE(coalesce, nullptr);
    EXPECT_FALSE(coalesce->max_args);
    const KnownFunction* substring = find_known_function("subString");
    ASSERT_NE(substring, nullptr);
    EXPECT_EQ(substring->min_args, 2u);
    EXPECT_EQ(*substring->max_args, 3u);
    int aggregates = 0;
    for (const KnownFunction& f : known_functions()) aggregates += f.aggregate;
    EXPECT_EQ(aggregates, 10);
}

// The aggregates whose string literal arguments are errors; count, collect, min and max take any
// value.
TEST(KnownFunctionsTest, NumericAggregates) {
    std::set<std::string_view> numeric;
    for (const KnownFunction& f : known_functions()) {
        if (f.numeric) numeric.insert(f.name);
    }
    EXPECT_EQ(numeric, (std::set<std::string_view>{"sum", "avg", "stdev", "stdevp",
                                                   "percentilecont", "percentiledisc"}));
}

}  // namespace
}  // namespace tarnwick
