// The reader's messages for signed whole numbers and for surrogate escapes, with the
// position of the byte that caused them.
#include <gtest/gtest.h>

#include "schema/schema.h"

namespace tarnwick {
namespace {

struct Case {
    std::string json;
    std::string error;
};

void expect_errors(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const SchemaJsonResult r = schema_from_json(c.json);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(JsonReaderMessages, WholeNumbersKeepTheirSign) {
    expect_errors({
        {"-0", "invalid type: integer `-0`, expected struct Schema at line 1 column 2"},
        {" -0 ", "invalid type: integer `-0`, expected struct Schema at line 1 column 3"},
        {"[-0]", "invalid type: integer `-0`, expected a map at line 1 column 3"},
        {R"({"nodes":{"A":[-0]}})",
         "invalid type: integer `-0`, expected a string at line 1 column 17"},
        {"0", "invalid type: integer `0`, expected struct Schema at line 1 column 1"},
        {"-7", "invalid type: integer `-7`, expected struct Schema at line 1 column 2"},
        {"-0.0", "invalid type: floating point `-0.0`, expected struct Schema at line 1 column 4"},
    });
}

TEST(JsonReaderMessages, SurrogateEscapes) {
    expect_errors({
        // a leading surrogate not followed by a \u escape
        {R"({"x":"\ud800"})", "unexpected end of hex escape at line 1 column 13"},
        {R"({"x":"\ud800x"})", "unexpected end of hex escape at line 1 column 13"},
        {R"({"x":"\ud800\n"})", "unexpected end of hex escape at line 1 column 14"},
        {R"({"x":"\udbff\\"})", "unexpected end of hex escape at line 1 column 14"},
        {R"({"\ud800":1})", "unexpected end of hex escape at line 1 column 9"},
        // a leading surrogate followed by a \u escape that is no trailing surrogate
        {R"({"x":"\ud800\u0041"})", "lone leading surrogate in hex escape at line 1 column 18"},
        {R"({"x":"\ud800\ud800"})", "lone leading surrogate in hex escape at line 1 column 18"},
        {R"({"x":"\ud800\ue000"})", "lone leading surrogate in hex escape at line 1 column 18"},
        // a trailing surrogate on its own
        {R"({"x":"\udc00"})", "lone leading surrogate in hex escape at line 1 column 12"},
        {R"({"x":"\udfff\udc00"})", "lone leading surrogate in hex escape at line 1 column 12"},
        // cut short by the end of the text
        {R"({"x":"\ud800)", "EOF while parsing a string at line 1 column 12"},
        {R"({"x":"\ud800\)", "EOF while parsing a string at line 1 column 13"},
        {R"({"x":"\ud800\udc)", "EOF while parsing a string at line 1 column 16"},
        // a pair reads as one character, and the document goes on to its own error
        {R"({"x":"\ud83d\ude00"})", "missing field `nodes` at line 1 column 20"},
        {R"({"x":"\udbff\udfff"})", "missing field `nodes` at line 1 column 20"},
    });
}

TEST(JsonReaderMessages, SurrogatePairIsDecoded) {
    const SchemaJsonResult r =
        schema_from_json(R"({"nodes":{"\ud83d\ude00":[]},"relationships":{}})");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.schema->node_labels(), std::vector<std::string>{"\xF0\x9F\x98\x80"});
}

}  // namespace
}  // namespace tarnwick
