#include "util/debug_escape.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(DebugQuoted, Escapes) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"Person", R"("Person")"},
        {"it's", R"("it's")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {std::string("\0\t\r\n", 4), R"("\0\t\r\n")"},
        {"\x01\x1b\x7f", R"("\u{1}\u{1b}\u{7f}")"},
        {"\xC3\xA9\xE2\x86\x92\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x86\x92\xF0\x9F\x98\x80\""},
        {"e\xCC\x81", R"("e\u{301}")"},     // combining acute accent (Mn)
        {"\xE2\x80\x8C", R"("\u{200c}")"},  // zero-width non-joiner (grapheme extend)
        {"\xC2\xA0 \xE2\x80\xA8", R"("\u{a0} \u{2028}")"},      // no-break space, line separator
        {"\xE2\x80\x8B\xEF\xBB\xBF", R"("\u{200b}\u{feff}")"},  // format characters
        {"\xEE\x80\x80", R"("\u{e000}")"},                      // private use
        {"\xF3\xA0\x80\xA1", R"("\u{e0021}")"},                 // tag character
        {"\xCD\xB8", R"("\u{378}")"},                           // unassigned
        {"\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},                   // U+FFFD itself is printable
        {"a\xFF"
         "b\xC3",
         R"("a\u{fffd}b\u{fffd}")"},  // not UTF-8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(debug_quoted(c.text), c.shown) << c.shown;
    }
}

}  // namespace
}  // namespace tarnwick
