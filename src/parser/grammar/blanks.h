// Blanks and comments, read one way: by the parser's implicit skip and its
// COMMENT rule, and by the builders where they read a keyword or a sign from
// the text between two nodes.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarnwick {

inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where the comment at `pos` ends, or `pos` when none starts there. A line
// comment stops in front of the next "\n" or "\r", a lone "\r" included; a
// block comment runs through the first "*/"; a "/*" never closed is no
// comment at all.
inline std::size_t comment_end(std::string_view text, std::size_t pos) {
    if (text.size() - pos < 2 || text[pos] != '/') return pos;
    if (text[pos + 1] == '/') {
        std::size_t at = pos + 2;
        while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
        return at;
    }
    if (text[pos + 1] == '*') {
        const std::size_t close = text.find("*/", pos + 2);
        if (close != std::string_view::npos) return close + 2;
    }
    return pos;
}

// The position after the blanks and comments at `pos`, in any order and any
// number; `pos` must lie inside `text` or at its end.
inline std::size_t skip_blanks_and_comments(std::string_view text, std::size_t pos) {
    for (;;) {
        while (pos < text.size() && is_blank(text[pos])) ++pos;
        const std::size_t end = comment_end(text, pos);
        if (end == pos) return pos;
        pos = end;
    }
}

}  // namespace tarnwick
