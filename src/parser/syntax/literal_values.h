// Values of literal texts as the builders read them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::syntax {

// An integer literal: after "0x" or "0X" hexadecimal, after "0o" octal,
// otherwise decimal; then an optional sign and the digits. Text that does not
// read, or a value outside the signed 64-bit range, gives 0.
std::int64_t integer_literal_value(std::string_view text);

// A float literal rounded to the nearest double; beyond the double range it
// is infinity, text that does not read gives 0.0.
double float_literal_value(std::string_view text);

// A hop bound: the text, its blanks trimmed, read like an integer literal (so "0x" and
// "0o" bounds count in their radix); absent when it does not read or does
// not fit in 64 signed bits.
std::optional<std::int64_t> hop_bound_value(std::string_view text);

// The characters between the quotes of a string literal, nothing unescaped.
std::string string_literal_value(std::string_view text);

// True when `text` begins with "all" in any ASCII case.
bool is_all_prefix(std::string_view text);

}  // namespace tarnwick::syntax
