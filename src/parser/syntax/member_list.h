// Member lists of the syntax tree's types.
//
// The expression payloads and the pattern, clause and query types list their members, in
// declaration order, with `static constexpr auto members()`: a tuple of pointers to members, some
// of them marked. Equality and the hash (and an expression's copy and child walk) go through that
// one list, and `lists_every_member` checks at compile time where they read it that the list
// leaves out no member: a member added to a type and not to its list fails to compile instead of
// being passed by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

namespace tarnwick::listed {

// How equality and the hash read a member marked with `Marked`.
enum class Mark : std::uint8_t {
    // Says where a name was written: copied with its node, yet no part of what the node is, so
    // equality and the hash pass it by.
    Place,
    // A name that is looked up without regard to case (a function's): equality and the hash
    // compare it lower-cased, as the look-up does, so COUNT(m) and count(m) are one tree.
    Caseless,
};
template <Mark K, class M>
struct Marked {
    M pointer;
};
template <class M>
constexpr Marked<Mark::Place, M> place(M pointer) {
    return {pointer};
}
template <class M>
constexpr Marked<Mark::Caseless, M> caseless(M pointer) {
    return {pointer};
}

template <class M>
inline constexpr bool is_marked_v = false;
template <Mark K, class M>
inline constexpr bool is_marked_v<Marked<K, M>> = true;
template <class M, Mark K>
inline constexpr bool has_mark_v = false;
template <Mark K, class M>
inline constexpr bool has_mark_v<Marked<K, M>, K> = true;
template <class M>
inline constexpr bool is_place_v = has_mark_v<M, Mark::Place>;
template <class M>
inline constexpr bool is_caseless_v = has_mark_v<M, Mark::Caseless>;

// A type that lists its members.
template <class T>
concept Listed = requires {
    std::remove_const_t<T>::members();
};

// How many members T lists. Each builder file states it for the types it fills, so that a member
// added to one of them (and so to its list) stops that file compiling until its builder fills it.
template <Listed T>
inline constexpr std::size_t member_count = std::tuple_size_v<decltype(T::members())>;

// Member `m` of `n`: `m` is a pointer to member, or a marked one.
template <class N, class M>
constexpr auto& member(N& n, M m) {
    if constexpr (is_marked_v<M>) {
        return n.*(m.pointer);
    } else {
        return n.*m;
    }
}

namespace detail {

// Converts to any member type, so that brace initialisation tells how many members a type
// declares.
struct AnyMember {
    template <class T>
    operator T() const;  // NOLINT: implicit on purpose
};
template <class T, std::size_t... I>
constexpr bool takes_members(std::index_sequence<I...>) {
    return requires { T{(void(I), AnyMember{})...}; };
}

}  // namespace detail

// True when `T::members()` lists as many members as T declares: T takes that many initialisers
// and no more.
template <class T>
constexpr bool lists_every_member() {
    constexpr std::size_t listed = std::tuple_size_v<decltype(T::members())>;
    return detail::takes_members<T>(std::make_index_sequence<listed>()) &&
           !detail::takes_members<T>(std::make_index_sequence<listed + 1>());
}

}  // namespace tarnwick::listed
