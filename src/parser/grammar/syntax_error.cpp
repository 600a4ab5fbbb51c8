// The syntax-error value and its six-line message.
#include "parser/grammar/syntax_error.h"

#include <string>

namespace tarnwick {

namespace grammar {

GrammarError make_error(std::string_view text, std::uint32_t position, std::vector<Rule> expected,
                        bool too_deep) {
    GrammarError error;
    error.expected = std::move(expected);
    error.position = position;
    error.too_deep = too_deep;
    // "\n" and "\r\n" end a line; a lone "\r" is one column; columns count
    // characters, so UTF-8 continuation bytes add nothing.
    std::size_t line_start = 0;
    // Only the bytes before position are scanned, so position must not exceed text.size(). For
    // "ab\ncd" at position 4 (the 'd'), the '\n' resets the column to 1 and the 'c' raises it to
    // 2.
    for (std::size_t i = 0; i < position; ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++error.line;
            error.column = 1;
            line_start = i + 1;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // the "\n" that follows ends the line
        } else if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) {
            ++error.column;
        }
    }
    // The shown line runs from line_start up to the next '\n' at or after position, or to the end
    // of the text.
    std::size_t line_end = text.find('\n', position);
    if (line_end == std::string_view::npos) line_end = text.size();
    for (std::size_t i = line_start; i < line_end; ++i) {
        // Carriage returns are dropped from the shown line.
        if (text[i] != '\r') error.line_text.push_back(text[i]);
    }
    return error;
}

}  // namespace grammar

namespace {

std::string expected_phrase(const GrammarError& error) {
    // The stack case is checked before too_deep, so it wins when both are set.
    if (error.out_of_stack) return "query nests too deeply for this thread's stack";
    if (error.too_deep) {
        return "query nests too deeply (more than " + std::to_string(kMaxNestingDepth) + " levels)";
    }
    std::string out = "expected ";
    const std::size_t n = error.expected.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Two names are joined with " or ". Longer lists use commas and ", or " before the last,
        // giving "a, b, or c", and a single name gets no separator.
        if (i > 0) out += (n == 2) ? " or " : (i + 1 == n ? ", or " : ", ");
        out += rule_name(error.expected[i]);
    }
    return out;
}

}  // namespace

std::string syntax_error_text(const GrammarError& error) {
    const std::string line = std::to_string(error.line);
    const std::string pad(line.size(), ' ');
    std::string caret;
    std::uint32_t shown = 0;
    // One pad character is written for each character before the column, so column 3 gives two.
    // Continuation bytes are skipped as in make_error, and tabs are copied so the caret lines up
    // under tabbed text.
    for (std::size_t i = 0; i < error.line_text.size() && shown + 1 < error.column; ++i) {
        const char c = error.line_text[i];
        if ((static_cast<unsigned char>(c) & 0xc0) == 0x80) continue;
        caret.push_back(c == '\t' ? '\t' : ' ');
        ++shown;
    }
    std::string out;
    // Each call appends three pieces in a row. The newlines sit inside the pieces, so the calls do
    // not match the output lines one to one.
    auto add_line = [&](std::string_view head, std::string_view sep, std::string_view rest) {
        out.append(head).append(sep).append(rest);
    };
    // The output has six lines: "--> line:column", a bar, the numbered source line, the caret line
    // ending in "^---", a bar, and "= " followed by the phrase. pad is as wide as the line number,
    // so the bars align.
    add_line(pad, "--> ", line + ":" + std::to_string(error.column) + "\n");
    add_line(pad, " |", "\n");
    add_line(line, " | ", error.line_text);
    add_line("\n", pad, " | ");
    add_line(caret, "^---\n", pad);
    add_line(" |\n", pad, " = ");
    out.append(expected_phrase(error));
    return out;
}

}  // namespace tarnwick
