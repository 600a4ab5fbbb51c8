// Hostile and oversized JSON: the reader reports an error or gives a schema,
// without recursion, quadratic work or reading past the text.
#include <gtest/gtest.h>

#include "schema/schema.h"

namespace tarnwick {
namespace {

// Nesting depth for the deep cases; the expected columns below are computed from it.
constexpr std::size_t kDeep = 1'000'000;
// Closes the top-level object with both required members, so a prefix ending in a comma becomes a
// whole document.
const std::string kTail = R"("nodes":{},"relationships":{}})";

// Reserves the full size first, so a million appends do not keep reallocating; repeat("[{\"a\":",
// 2) gives 12 bytes.
std::string repeat(std::string_view piece, std::size_t n) {
    std::string out;
    out.reserve(piece.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
}

// The unknown member "x" holds a million levels of arrays, objects or both, and the document must
// still be accepted.
TEST(JsonHostile, DeepNestingInSkippedMembers) {
    const std::string arrays = "{\"x\":" + repeat("[", kDeep) + repeat("]", kDeep) + "," + kTail;
    EXPECT_TRUE(schema_from_json(arrays).ok());
    const std::string objects =
        "{\"x\":" + repeat("{\"a\":", kDeep) + "1" + repeat("}", kDeep) + "," + kTail;
    EXPECT_TRUE(schema_from_json(objects).ok());
    const std::string mixed =
        "{\"x\":" + repeat("[{\"a\":", kDeep) + "null" + repeat("}]", kDeep) + "," + kTail;
    EXPECT_TRUE(schema_from_json(mixed).ok());
}

TEST(JsonHostile, DeepNestingLeftOpen) {
    struct Case {
        std::string json;
        std::string error;
    };
    // Each column is the last byte read. "{\"x\":" is 5 bytes, so a million "[" end at kDeep + 5,
    // five-byte "{\"a\":" pieces end at 5 * kDeep + 5, and the stray "}" sits at kDeep + 6. A
    // top-level array is refused at column 2.
    const Case cases[] = {
        {"{\"x\":" + repeat("[", kDeep),
         "EOF while parsing a list at line 1 column " + std::to_string(kDeep + 5)},
        {"{\"x\":" + repeat("{\"a\":", kDeep),
         "EOF while parsing a value at line 1 column " + std::to_string(5 * kDeep + 5)},
        {"{\"x\":" + repeat("[", kDeep) + "}",
         "expected value at line 1 column " + std::to_string(kDeep + 6)},
        {repeat("[", kDeep), "invalid type: sequence, expected a map at line 1 column 2"},
    };
    for (const Case& c : cases) {
        const SchemaJsonResult r = schema_from_json(c.json);
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(JsonHostile, TenMegabyteTexts) {
    const std::string big(10'000'000, 'x');
    // Label and only property are both ten million bytes, which must be kept whole and written
    // back byte for byte.
    const std::string json = "{\"nodes\":{\"" + big + "\":[\"" + big + "\"]},\"relationships\":{}}";
    const SchemaJsonResult r = schema_from_json(json);
    ASSERT_TRUE(r.ok()) << r.error.substr(0, 200);
    EXPECT_TRUE(r.schema->node_has_property(big, big));
    EXPECT_EQ(schema_to_json(*r.schema), json);

    // A million 8-byte pieces, each decoding to "é" and a newline.
    std::string escaped = "{\"s\":\"" + repeat("\\u00e9\\n", 1'000'000) + "\"," + kTail;
    EXPECT_TRUE(schema_from_json(escaped).ok());
    const std::string unterminated = "{\"nodes\":{\"" + big;
    // The 11-byte prefix "{\"nodes\":{\"" plus the label ends the text at column big.size() + 11.
    EXPECT_EQ(schema_from_json(unterminated).error,
              "EOF while parsing a string at line 1 column " + std::to_string(big.size() + 11));
}

TEST(JsonHostile, HugeNumbers) {
    const std::string digits(10'000'000, '7');
    struct Case {
        std::string json;
        std::string error;  // empty: accepted
    };
    // Numbers under "skip" are accepted at any size. Under "nodes" the 9-byte prefix puts the last
    // of ten million digits at column 10000009. Underflow reads as 0.0, and -9223372036854775808
    // stays an integer while one below it becomes floating point.
    const Case cases[] = {
        {"{\"skip\":" + digits + "," + kTail, ""},
        {"{\"skip\":-0." + digits + "e-99999999999999999999999," + kTail, ""},
        {"{\"skip\":1e" + digits + "," + kTail, ""},
        {"{\"nodes\":" + digits + "}", "number out of range at line 1 column 10000009"},
        {"{\"nodes\":1e99999999999999999999}", "number out of range at line 1 column 31"},
        {"{\"nodes\":-1e309}", "number out of range at line 1 column 15"},
        {"{\"nodes\":1.7976931348623157e308}",
         "invalid type: floating point `1.7976931348623157e+308`, expected a map at line 1 column "
         "31"},
        {"{\"nodes\":0e99999999999999999999}",
         "invalid type: floating point `0.0`, expected a map at line 1 column 31"},
        {"{\"nodes\":0.000000000000000000000000001e-99999999999}",
         "invalid type: floating point `0.0`, expected a map at line 1 column 51"},
        {"{\"nodes\":-9223372036854775808}",
         "invalid type: integer `-9223372036854775808`, expected a map at line 1 column 29"},
        {"{\"nodes\":-9223372036854775809}",
         "invalid type: floating point "
         "`-9223372036854775808.0`, expected a map at line 1 column 29"},
    };
    for (const Case& c : cases) {
        // Only 60 bytes, since some texts run to ten million.
        SCOPED_TRACE(c.json.substr(0, 60));
        const SchemaJsonResult r = schema_from_json(c.json);
        EXPECT_EQ(r.ok(), c.error.empty());
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(JsonHostile, EveryTruncationIsAnError) {
    const std::string doc =
        "{\"nodes\":{\"P\\u00e9rson\":[\"name\",\"\xC3\xA9\"]},\"extra\":[1.5e3,true,null,{\"k\":"
        "\"v\"}],\"relationships\":{\"R\":[\"P\",\"Q\",[\"\\ud83d\\ude00\"]]}}";
    // The whole document is valid, so each failure below comes from the cut alone.
    ASSERT_TRUE(schema_from_json(doc).ok());
    // Every proper prefix, the empty one included, is tried, so cuts land inside escapes, UTF-8
    // bytes, numbers and literals.
    for (std::size_t n = 0; n < doc.size(); ++n) {
        const SchemaJsonResult r = schema_from_json(std::string_view(doc).substr(0, n));
        EXPECT_FALSE(r.ok()) << n;
        EXPECT_NE(r.error.find(" at line 1 column "), std::string::npos) << r.error;
    }
}

TEST(JsonHostile, TextEndingInsideBytesIsNotReadPast) {
    // A view into a larger buffer: the reader must stop at the view's end.
    const std::string buffer = "{\"nodes\":{\"A\":[\"xy\"]},\"relationships\":{}}";
    // Views of 16, 17 and 18 bytes end after the opening quote of "xy", after "x" and after "y".
    // The closing quote lies just past each view, so reading beyond the view would make the
    // document acceptable.
    for (std::size_t n : {16, 17, 18}) {
        const SchemaJsonResult r = schema_from_json(std::string_view(buffer).substr(0, n));
        EXPECT_FALSE(r.ok());
    }
}

}  // namespace
}  // namespace tarnwick
