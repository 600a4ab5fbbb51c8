// The fixable names that are not held as written names (a pattern's property keys), with where
// they were written, for the fix sites of the checks.
#pragma once

#include <string_view>

#include "parser/syntax/ast.h"
#include "validator/context.h"

namespace tarnwick {

// Key `key` of a node or relationship pattern's property map: every place it was written.
template <class Pattern>
NameAt pattern_key_at(const Pattern& pattern, std::string_view key) {
    return NameAt{key, kNoOffset, pattern.properties ? &*pattern.properties : nullptr};
}

}  // namespace tarnwick
