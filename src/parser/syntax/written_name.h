// A name of the syntax tree together with where it was written, so that a correction can
// replace it in place.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "parser/syntax/member_list.h"

namespace tarnwick {

// Where a name that a correction may replace was written: the byte offset of its first byte in
// the query text. Its length is the name's own, since names are kept exactly as written.
using TextOffset = std::uint32_t;
// The place of a name that was not read from a query text (a tree built by hand): never replaced.
inline constexpr TextOffset kNoOffset = static_cast<TextOffset>(-1);

// A label, type or key with where it was written; one built by hand has no place.
struct WrittenName {
    std::string text;
    TextOffset offset = kNoOffset;
    static constexpr auto members() {
        return std::tuple{&WrittenName::text, listed::place(&WrittenName::offset)};
    }
};
// Dense queries hold one per label: no wider than a text and its offset side by side.
static_assert(sizeof(WrittenName) <= sizeof(std::string) + 8);

}  // namespace tarnwick
