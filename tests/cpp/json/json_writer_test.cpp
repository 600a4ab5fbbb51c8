/*
 * Checks the JSON text the code produces. append_json_string escapes quotes, backslashes and
 * control bytes, and leaves "/", 0x7f and UTF-8 bytes as they are. JsonWriter's chained calls
 * produce compact text, reorder the members of objects begun with true by their key bytes, and
 * take a lone scalar as a whole document.
 */
#include "util/json_writer.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(JsonString, Escapes) {
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"plain text", R"("plain text")"},
        {"\"", R"("\"")"},
        {"\\", R"("\\")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {std::string("\0", 1), R"("\u0000")"},
        {"\x01\x1f", R"("\u0001\u001f")"},
        {"\x0b\x1b", R"("\u000b\u001b")"},
        {"/\x7f", "\"/\x7f\""},
        {"\xC3\xA9\xE2\x86\x92\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x86\x92\xF0\x9F\x98\x80\""},
        {"a\"b\\c\nd", R"("a\"b\\c\nd")"},
    };
    for (const Case& c : cases) {
        std::string out;
        append_json_string(out, c.text);
        EXPECT_EQ(out, c.json);
    }
}

// Each call returns the writer so calls chain, and the writer places the commas and colons itself.
TEST(JsonWriter, CompactValuesAndNesting) {
    JsonWriter w;
    // clang-format off
    w.begin_object()
        .key("s").string("x\ny")
        .key("i").integer(-42)
        .key("u").unsigned_integer(18446744073709551615ULL)
        .key("b").boolean(true)
        .key("f").boolean(false)
        .key("n").null()
        .key("a").begin_array().integer(1).begin_array().end_array().begin_object().end_object()
        .null().end_array()
        .key("o").begin_object().end_object()
        .end_object();
    // clang-format on
    EXPECT_EQ(w.text(),
              R"({"s":"x\ny","i":-42,"u":18446744073709551615,"b":true,"f":false,"n":null,)"
              R"("a":[1,[],{},null],"o":{}})");
}

// Sorting compares raw bytes, so "Zed" comes before the lowercase keys and the key led by 0xC3
// comes last. It applies to each object opened with true but not to the unsorted object inside,
// and duplicate keys keep their order.
TEST(JsonWriter, SortedObjectsOrderMembersByBytesAtAnyDepth) {
    JsonWriter w;
    w.begin_array();
    w.integer(0);
    // clang-format off
    w.begin_object(true)
        .key("warnings").begin_array().string("w").end_array()
        .key("is_valid").boolean(false)
        .key("Zed").integer(1)
        .key("diagnostics").begin_array()
            .begin_object(true).key("b").integer(2).key("a").integer(1).end_object()
            .begin_object().key("y").integer(0).key("x").integer(0).end_object()
        .end_array()
        .key("\xC3\xA9").null()
        .key("dup").integer(1)
        .key("dup").integer(2)
        .end_object();
    // clang-format on
    w.begin_object(true).end_object();
    w.end_array();
    EXPECT_EQ(w.take(),
              R"([0,{"Zed":1,"diagnostics":[{"a":1,"b":2},{"y":0,"x":0}],"dup":1,"dup":2,)"
              "\"is_valid\":false,\"warnings\":[\"w\"],\"\xC3\xA9\":null},{}]");
}

TEST(JsonWriter, TopLevelScalar) {
    JsonWriter w;
    w.string("only");
    EXPECT_EQ(w.text(), R"("only")");
}

}  // namespace
}  // namespace tarnwick
