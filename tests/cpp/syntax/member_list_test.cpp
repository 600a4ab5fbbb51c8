// The completeness check of member lists: it counts every member a tree type can hold, marked
// or not, and refuses a list that misses one, so it cannot pass a type whatever its list.
#include "parser/syntax/member_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "parser/syntax/ast.h"

namespace tarnwick::testing {
namespace {

// Members of each kind the tree holds: optional, boxed, variant, list, enum, map, expression.
struct Whole {
    std::optional<std::string> name;
    Box<Properties> properties;
    std::variant<PropertyMap, Properties::Parameter> value;
    std::vector<WrittenName> names;
    Direction direction = Direction::Undirected;
    Expression expression;
    TextOffset offset = kNoOffset;
    static constexpr auto members() {
        return std::tuple{&Whole::name,
                          &Whole::properties,
                          &Whole::value,
                          &Whole::names,
                          &Whole::direction,
                          &Whole::expression,
                          listed::place(&Whole::offset)};
    }
};

// The same members, the place forgotten.
struct NoPlace {
    std::vector<WrittenName> names;
    TextOffset offset = kNoOffset;
    static constexpr auto members() { return std::tuple{&NoPlace::names}; }
};

// A member forgotten in the middle of the list.
struct Gap {
    std::string a;
    Box<HopRange> b;
    bool c = false;
    static constexpr auto members() { return std::tuple{&Gap::a, &Gap::c}; }
};

struct Empty {
    static constexpr auto members() { return std::tuple{}; }
};
struct NotEmpty {
    int x = 0;
    static constexpr auto members() { return std::tuple{}; }
};

TEST(MemberLists, CompleteListsPassAndShortOnesFail) {
    EXPECT_TRUE(listed::lists_every_member<Whole>());
    EXPECT_TRUE(listed::lists_every_member<Empty>());
    EXPECT_FALSE(listed::lists_every_member<NoPlace>());
    EXPECT_FALSE(listed::lists_every_member<Gap>());
    EXPECT_FALSE(listed::lists_every_member<NotEmpty>());
}

}  // namespace
}  // namespace tarnwick::testing
