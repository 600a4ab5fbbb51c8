// Double-quoted display form of a text, as the reprs and the JSON reader's
// "string" descriptions show it: backslash before '"' and '\'; \0 \t \r \n;
// unprintable characters and combining marks (Grapheme_Extend) as \u{hex}
// (lower-case, no leading zeros); everything else, the single quote and
// printable non-ASCII characters included, unchanged. Bytes that are not
// valid UTF-8 are shown as \u{fffd}.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

void append_debug_quoted(std::string& out, std::string_view text);
std::string debug_quoted(std::string_view text);

}  // namespace tarnwick
