// Full Unicode lower-casing, matching the host interpreter's str.lower.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// Whether every byte is ASCII: such text lower-cases byte by byte, with `ascii_lower`.
bool is_ascii(std::string_view text);
inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Lower-cases UTF-8 text with the full mapping (U+0130 becomes two code points; capital sigma
// takes its final form at the end of a word). Bytes that are not valid UTF-8 are kept as they are.
std::string unicode_lower(std::string_view text);

}  // namespace tarnwick
