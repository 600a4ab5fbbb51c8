// The completeness check of member lists: it counts every member a tree type can hold, marked
// or not, and refuses a list that misses one, so it cannot pass a type whatever its list.
// And the marks of the tree's lists: which members equality and the hash pass by or fold.
#include "parser/syntax/member_list.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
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

// ---- The marks of the tree's own types. A mark passes a member by (a place) or reads it without
// case, so a mark on the wrong member makes trees that differ there equal; a mark missing makes
// the same tree written elsewhere unequal. Every type that equality and the hash reach is found
// by walking member types from an expression and from a query, and its marks are checked.

// One member's mark: '-' none, 'P' a place, 'C' read without case.
template <class M>
constexpr char mark_of() {
    if constexpr (listed::is_place_v<M>) return 'P';
    if constexpr (listed::is_caseless_v<M>) return 'C';
    return '-';
}

struct ReachedType {
    std::string name;
    std::string marks;  // one per listed member, in list order
};
using Reached = std::map<std::type_index, ReachedType>;

std::string type_name(std::type_index type) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 ? name.get() : type.name();
}

template <class T>
struct Of {};

// Texts, numbers, flags and enumerations hold no type of the tree.
template <class T>
void reach(Reached& out, Of<T>) {
    if constexpr (listed::Listed<T>) {
        if (!out.try_emplace(typeid(T)).second) return;
        std::string marks;
        std::apply(
            [&](auto... m) {
                ((marks += mark_of<decltype(m)>()), ...);
                (reach(out,
                       Of<std::remove_cvref_t<decltype(listed::member(std::declval<T&>(), m))>>{}),
                 ...);
            },
            T::members());
        out[typeid(T)] = {type_name(typeid(T)), marks};
    }
}
template <class T>
void reach(Reached& out, Of<std::optional<T>>) {
    reach(out, Of<T>{});
}
template <class T>
void reach(Reached& out, Of<Box<T>>) {
    reach(out, Of<T>{});
}
template <class T>
void reach(Reached& out, Of<std::vector<T>>) {
    reach(out, Of<T>{});
}
template <class... A>
void reach(Reached& out, Of<std::variant<A...>>) {
    (reach(out, Of<A>{}), ...);
}
template <class V>
void reach(Reached& out, Of<OrderedMap<V>>) {
    reach(out, Of<V>{});
}
void reach(Reached& out, Of<Expression>) {
    if (!out.try_emplace(typeid(Expression), ReachedType{"Expression", ""}).second) return;
    reach(out, Of<Expression::Node>{});
}

TEST(MemberLists, MarksStandOnTheMembersTheyDescribe) {
    Reached reached;
    reach(reached, Of<RegularQuery>{});
    reach(reached, Of<Expression>{});
    // The only marked members; every other member of every type counts as it is.
    const std::map<std::type_index, std::string> marked = {
        {typeid(WrittenName), "-P"},  // text, where it was written
        {typeid(Properties), "-PP"},  // the map, where its keys were written, dropped values
        {typeid(Expression::MapLiteral), "-P"},  // entries, the values a repeated key dropped
        {typeid(Expression::FunctionInvocation), "C--"}  // name, arguments, DISTINCT
    };
    for (const auto& [type, found] : reached) {
        const auto expected = marked.find(type);
        EXPECT_EQ(found.marks, expected != marked.end() ? expected->second
                                                        : std::string(found.marks.size(), '-'))
            << found.name;
    }
    for (const auto& [type, marks] : marked) EXPECT_TRUE(reached.count(type)) << marks;
    // The walk goes down to the leaves of queries, clauses, patterns and expressions.
    for (const std::type_index type :
         {std::type_index(typeid(ProjectionBody)), std::type_index(typeid(SortItem)),
          std::type_index(typeid(YieldItem)), std::type_index(typeid(RemoveItem::Property)),
          std::type_index(typeid(UpdatingClause::Foreach)), std::type_index(typeid(HopRange)),
          std::type_index(typeid(Expression::CaseAlternative)),
          std::type_index(typeid(Expression::Reduce))}) {
        EXPECT_TRUE(reached.count(type)) << type_name(type);
    }
}

}  // namespace
}  // namespace tarnwick::testing
