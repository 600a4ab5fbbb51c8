/*
 * Exercises schema_to_json and schema_from_json: the compact writer's order and escaping, the
 * input shapes the reader accepts, how it unescapes and resolves repeated names, byte-exact round
 * trips, and the exact text of each error it reports. Each read yields a SchemaJsonResult whose
 * ok() chooses between the parsed schema and an error string ending in a line and column.
 */
#include <gtest/gtest.h>

#include "schema/schema.h"

namespace tarnwick {
namespace {

using Names = std::vector<std::string>;

// On failure this fails the current test, showing the input and the message. It still returns an
// empty Schema, so the caller's checks run without dereferencing an absent schema.
Schema read_ok(std::string_view text) {
    SchemaJsonResult r = schema_from_json(text);
    EXPECT_TRUE(r.ok()) << text << " -> " << r.error;
    return r.ok() ? std::move(*r.schema) : Schema();
}

TEST(SchemaJsonWrite, CompactInInsertionOrder) {
    Schema person;
    person.set_node("Person", {"name"});
    person.set_relationship("KNOWS", "Person", "Person", {});
    Schema ordered;
    ordered.set_node("b", {"z", "a"});
    ordered.set_node("a", {});
    ordered.set_relationship("R2", "b", "a", {"y", "x"});
    ordered.set_relationship("R1", "", "", {""});
    Schema escapes;
    escapes.set_node("q\"b\\s/\x7f\xC3\xA9", {"\b\t\n\f\r", std::string("\x01\x1f\0", 3)});

    struct Case {
        const char* what;
        Schema schema;
        std::string json;
    };
    // The writer adds no whitespace and keeps insertion order for names and property lists, unlike
    // the sorted listings. Each relationship is written as [source, target, properties].
    const Case cases[] = {
        {"empty", Schema(), R"({"nodes":{},"relationships":{}})"},
        {"person", person,
         R"({"nodes":{"Person":["name"]},"relationships":{"KNOWS":["Person","Person",[]]}})"},
        {"order", ordered,
         R"({"nodes":{"b":["z","a"],"a":[]},"relationships":{"R2":["b","a",["y","x"]],"R1":["","",[""]]}})"},
        {"escapes", escapes,
         "{\"nodes\":{\"q\\\"b\\\\s/\x7f\xC3\xA9\":[\"\\b\\t\\n\\f\\r\","
         "\"\\u0001\\u001f\\u0000\"]},\"relationships\":{}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(schema_to_json(c.schema), c.json);
    }
}

TEST(SchemaJsonRead, AcceptedForms) {
    struct Case {
        const char* json;
        Names labels;
        Names types;
    };
    // These are accepted: fields in any order and the two-element array form [nodes,
    // relationships]. So are unknown fields with any value, which are skipped, and whitespace
    // between tokens. A key that unescapes to "nodes" counts as that field. Endpoints that are not
    // labels and repeated property names are allowed, as is a skipped number far beyond the double
    // range, although "1e400" as the whole document is out of range.
    const Case cases[] = {
        {R"({"relationships":{},"nodes":{}})", {}, {}},
        {"[{},{}]", {}, {}},
        {R"({"nodes":{},"relationships":{},"version":[[[1]]]})", {}, {}},
        {" \t\r\n{ \"nodes\" : { \"A\" : [ ] } , \"relationships\" : { } } \n\r\t ", {"A"}, {}},
        {R"({"x":{"nodes":1},"n\u006fdes":{"B":[]},"relationships":{"R":["B","C",[]]}})",
         {"B"},
         {"R"}},
        {R"([{"A":["x"]},{"R":["A","Zed",["p","p"]]}])", {"A"}, {"R"}},
        {R"({"skip":[true,false,null,-0,1.5e-3,"s\"",{"k":{}}],"nodes":{},"relationships":{}})",
         {},
         {}},
        {R"({"big":1e999999999999,"nodes":{},"relationships":{}})", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Schema s = read_ok(c.json);
        // Listings come back sorted, whatever order the input used.
        EXPECT_EQ(s.node_labels(), c.labels);
        EXPECT_EQ(s.rel_types(), c.types);
    }
}

TEST(SchemaJsonRead, RepeatedNamesKeepFirstPlaceAndLastValue) {
    // A repeated node label keeps the position of its first occurrence but takes the last list,
    // and the repeated "y" in that list collapses to one.
    const Schema s = read_ok(R"({"nodes":{"A":["x"],"B":[],"A":["y","y"]},"relationships":{}})");
    EXPECT_EQ(s.node_properties("A"), Names{"y"});
    EXPECT_EQ(schema_to_json(s), R"({"nodes":{"A":["y"],"B":[]},"relationships":{}})");
}

TEST(SchemaJsonRead, UnescapesNames) {
    const Schema s = read_ok(
        R"({"nodes":{"a\nb\u0001\/\u00e9\ud83d\ude00":["\"\\\b\f\r\t"]},"relationships":{}})");
    const std::string label = "a\nb\x01/\xC3\xA9\xF0\x9F\x98\x80";
    ASSERT_TRUE(s.has_node_label(label));
    EXPECT_EQ(s.node_properties(label), Names{"\"\\\b\f\r\t"});
}

TEST(SchemaJsonRoundTrip, TextToSchemaToTextIsStable) {
    const char* texts[] = {
        R"({"nodes":{},"relationships":{}})",
        R"({"nodes":{"Zebra":["b","a"],"apple":[],"Person":["name","age"]},"relationships":{"KNOWS":["Person","Person",["since"]],"A":["x","y",[]]}})",
        ("{\"nodes\":{\"line\\nfeed\":[\"\\u0001\",\"tab\\t\",\"\xE2\x86\x92\"]},"
         "\"relationships\":{\"\":[\"\",\"\",[\"\"]]}}"),
    };
    // Input that is already compact, and escaped the way the writer escapes, comes back byte for
    // byte; reading that output again changes nothing.
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const Schema s = read_ok(text);
        EXPECT_EQ(schema_to_json(s), text);
        const Schema again = read_ok(schema_to_json(s));
        EXPECT_EQ(schema_to_json(again), text);
    }
}

// Positions: the last byte read; lines end after "\n"; columns count bytes from 1.
TEST(SchemaJsonRead, ErrorsWithMessageAndPosition) {
    // Some worked positions. In {"nodes":{"A":"x"}} the wrong-typed string is reported at its
    // closing quote, column 17. In {"x":01} the error falls on the "1" at column 7, the first byte
    // that cannot continue the number. In {"éé":x} the x sits at column 9 because each é takes two
    // bytes. A "\r" is an ordinary column byte, and empty input gives column 0 because no byte was
    // read.
    struct Case {
        std::string json;
        std::string error;
    };
    // Numbers keep their kind. The largest unsigned 64-bit value stays an integer, and one more
    // becomes floating point. Any exponent makes a float ("2e3" is 2000.0), underflow reads as
    // 0.0, and only overflow is an error. Reading stops at the first problem, so cases lacking
    // "relationships" report an earlier type error. A repeated top-level field is reported at the
    // colon after its key. Extra array elements are "trailing characters" at their first byte.
    // Literals are checked byte by byte, so "trUe" fails at the "U".
    const Case cases[] = {
        // the document's shape
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  \n ", "EOF while parsing a value at line 2 column 1"},
        {"null", "invalid type: unit value, expected struct Schema at line 1 column 4"},
        {"true", "invalid type: boolean `true`, expected struct Schema at line 1 column 4"},
        {"-5", "invalid type: integer `-5`, expected struct Schema at line 1 column 2"},
        {"18446744073709551615",
         "invalid type: integer `18446744073709551615`, expected struct Schema at line 1 column "
         "20"},
        {"18446744073709551616",
         "invalid type: floating point `18446744073709551616.0`, expected "
         "struct Schema at line 1 column 20"},
        {"1.5", "invalid type: floating point `1.5`, expected struct Schema at line 1 column 3"},
        {"2e3", "invalid type: floating point `2000.0`, expected struct Schema at line 1 column 3"},
        {"1e-400", "invalid type: floating point `0.0`, expected struct Schema at line 1 column 6"},
        {"1e400", "number out of range at line 1 column 5"},
        {R"("a\"\n\u00e9")",
         "invalid type: string \"a\\\"\\n\xC3\xA9\", expected struct Schema at line 1 column 13"},
        {"{}", "missing field `nodes` at line 1 column 2"},
        {R"({"nodes":{}})", "missing field `relationships` at line 1 column 12"},
        {R"({"nodes":{},"nodes":{},"relationships":{}})",
         "duplicate field `nodes` at line 1 column 20"},
        {R"({"relationships":{},"relationships":{}})",
         "duplicate field `relationships` at line 1 column 36"},
        {"[]", "invalid length 0, expected struct Schema with 2 elements at line 1 column 2"},
        {"[{}]", "invalid length 1, expected struct Schema with 2 elements at line 1 column 4"},
        {"[{},{},{}]", "trailing characters at line 1 column 8"},
        {R"({"nodes":{},"relationships":{}} x)", "trailing characters at line 1 column 33"},
        {"{\"nodes\":{},\"relationships\":{}}\n\n}", "trailing characters at line 3 column 1"},
        // nodes and relationships values
        {R"({"nodes":[]})", "invalid type: sequence, expected a map at line 1 column 10"},
        {R"({"nodes":{"A":{}}})", "invalid type: map, expected a sequence at line 1 column 15"},
        {R"({"nodes":{"A":"x"}})",
         "invalid type: string \"x\", expected a sequence at line 1 column 17"},
        {R"({"nodes":{"A":[1]}})",
         "invalid type: integer `1`, expected a string at line 1 column 16"},
        {R"({"relationships":5})", "invalid type: integer `5`, expected a map at line 1 column 18"},
        {R"({"relationships":{"R":["A","B"]}})",
         "invalid length 2, expected a tuple of size 3 at line 1 column 31"},
        {R"({"relationships":{"R":[]}})",
         "invalid length 0, expected a tuple of size 3 at line 1 column 24"},
        {R"({"relationships":{"R":{"src":"A"}}})",
         "invalid type: map, expected a tuple of size 3 at line 1 column 23"},
        {R"({"relationships":{"R":["A","B",[],"C"]}})", "trailing characters at line 1 column 35"},
        {R"({"relationships":{"R":["A",null,[]]}})",
         "invalid type: unit value, expected a string at line 1 column 31"},
        {R"({"relationships":{"R":["A","B","p"]}})",
         "invalid type: string \"p\", expected a sequence at line 1 column 34"},
        {R"({"relationships":{"R":["A","B",[false]]}})",
         "invalid type: boolean `false`, expected a string at line 1 column 37"},
        // syntax
        {"[", "EOF while parsing a list at line 1 column 1"},
        {"{", "EOF while parsing an object at line 1 column 1"},
        {"{\"nodes\":{\"A\":[\"x", "EOF while parsing a string at line 1 column 17"},
        {"{\"nodes\":", "EOF while parsing a value at line 1 column 9"},
        {"{\"nodes\" {}", "expected `:` at line 1 column 10"},
        {R"({"nodes":{"A":["x" "y"]}})", "expected `,` or `]` at line 1 column 20"},
        {R"({"nodes":{} "relationships":{}})", "expected `,` or `}` at line 1 column 13"},
        {R"({"nodes":{},"x":nul})", "expected ident at line 1 column 20"},
        {R"({"x":trUe})", "expected ident at line 1 column 8"},
        {R"({"x":tru)", "EOF while parsing a value at line 1 column 8"},
        {R"({"x":})", "expected value at line 1 column 6"},
        {R"({"x":[,]})", "expected value at line 1 column 7"},
        {R"({"x":'a'})", "expected value at line 1 column 6"},
        {R"({"nodes":{"A":["\x"]}})", "invalid escape at line 1 column 18"},
        {R"({"nodes":{"A":["\u12G4"]}})", "invalid escape at line 1 column 21"},
        {R"({"nodes":{"A":["\u12"]}})", "unexpected end of hex escape at line 1 column 21"},
        {R"({"nodes":{"A":["\u12)", "EOF while parsing a string at line 1 column 20"},
        {R"({"x":-})", "invalid number at line 1 column 7"},
        {R"({"x":01})", "invalid number at line 1 column 7"},
        {R"({"x":1.})", "invalid number at line 1 column 8"},
        {R"({"x":1e+})", "invalid number at line 1 column 9"},
        {R"({"x":1.)", "EOF while parsing a value at line 1 column 7"},
        {"{\"x\":\"\xC3(\"}", "invalid unicode code point at line 1 column 8"},
        {"{\"x\":\"\xFF\"}", "invalid unicode code point at line 1 column 7"},
        {"{\"x\":\"\xED\xA0\x80\"}", "invalid unicode code point at line 1 column 8"},
        {"{\"x\":\"\xC0\xAF\"}", "invalid unicode code point at line 1 column 7"},
        {"{\"x\":\"\xE2\x86", "EOF while parsing a string at line 1 column 8"},
        {"{\"x\":\"a\tb\"}",
         "control character (\\u0000-\\u001F) found while parsing a string "
         "at line 1 column 8"},
        {"{\"x\":\"a\nb\"}",
         "control character (\\u0000-\\u001F) found while parsing a string "
         "at line 1 column 8"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {R"({"x":1,})", "trailing comma at line 1 column 8"},
        {R"({"x":[1,]})", "trailing comma at line 1 column 9"},
        // lines and columns
        {"{\n  \"nodes\": {},\n  \"relationships\": []\n}",
         "invalid type: sequence, expected a map at line 3 column 20"},
        {"{\r\n\"x\":\r\n]", "expected value at line 3 column 1"},
        {"\n\n\n", "EOF while parsing a value at line 3 column 1"},
        {"{\"\xC3\xA9\xC3\xA9\":x}", "expected value at line 1 column 9"},  // bytes, not characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const SchemaJsonResult r = schema_from_json(c.json);
        EXPECT_FALSE(r.ok());
        // Each message is compared whole, so a change in wording or in position counting fails the
        // case.
        EXPECT_EQ(r.error, c.error);
    }
}

}  // namespace
}  // namespace tarnwick
