// The reserved words: those of the keyword list that no earlier word of the
// list shadows. A plain name is barred exactly when its whole run of
// [A-Za-z0-9_] is one of them (ASCII case folded).
#pragma once

#include <string_view>

namespace tarnwick::grammar {

inline constexpr int kReservedWordCount = 51;

bool is_reserved_word(std::string_view run);

}  // namespace tarnwick::grammar
