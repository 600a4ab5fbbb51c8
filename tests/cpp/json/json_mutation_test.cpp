// Seeded random mutations of valid documents: every result is a schema that
// writes and reads back unchanged, or an error whose position lies inside the text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "schema/schema.h"

namespace tarnwick {
namespace {

// SplitMix64: each next() adds a fixed odd constant to the state and mixes the sum, so one seed
// always gives the same sequence.
struct SplitMix {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Returns 0 for n == 0 instead of dividing by zero, otherwise a value in [0, n).
    std::size_t below(std::size_t n) { return n ? next() % n : 0; }
};

// The starting texts are an object with both fields, an array form, skipped values with escapes,
// and a text spread over lines with spaces and CR LF.
const char* const kSeeds[] = {
    R"({"nodes":{"Person":["name","age"],"City":[]},"relationships":{"KNOWS":["Person","Person",["since"]]}})",
    R"([{"A":["x"]},{"R":["A","B",[]]}])",
    R"({"v":[1.5e3,-0,true,false,null,{"k":"\u00e9\ud83d\ude00\n"}],"relationships":{},"nodes":{}})",
    "{ \"nodes\" : {\n\"\xC3\xA9\" : [ \"\\\"\" ] } ,\r\n \"relationships\" : { } }",
};

// Fragments for insertion: structure, lone surrogate escapes, field names, a cut literal, a number
// beyond double range and bytes that are not UTF-8.
const char* const kTokens[] = {"{",
                               "}",
                               "[",
                               "]",
                               ",",
                               ":",
                               "\"",
                               "\\",
                               "\\u",
                               "\\ud800",
                               "\\udc00",
                               "nodes",
                               "relationships",
                               "null",
                               "tru",
                               "1e400",
                               "-",
                               "0",
                               "\n",
                               "\xC3",
                               "\xFF",
                               "\x01",
                               " "};

// Applies 1 to 4 edits at a position from 0 to the length inclusive. An edit overwrites a byte,
// inserts a fragment, erases up to 7 bytes, repeats up to 15 bytes in place, or truncates the
// text.
std::string mutate(std::string text, SplitMix& rng) {
    const int edits = 1 + static_cast<int>(rng.below(4));
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = rng.below(text.size() + 1);
        switch (rng.below(5)) {
            case 0:
                if (at < text.size()) text[at] = static_cast<char>(rng.next());
                break;
            case 1:
                text.insert(at, kTokens[rng.below(std::size(kTokens))]);
                break;
            case 2:
                text.erase(at, rng.below(8));
                break;
            case 3:
                text.insert(at, text.substr(at, rng.below(16)));
                break;
            default:
                text.resize(at);
                break;
        }
    }
    return text;
}

// Line and column of " at line L column C" must name a consumed byte of the text.
void check_position(const std::string& text, const std::string& error) {
    const std::size_t at = error.rfind(" at line ");
    ASSERT_NE(at, std::string::npos) << error;
    std::size_t line = 0, column = 0;
    ASSERT_EQ(std::sscanf(error.c_str() + at, " at line %zu column %zu", &line, &column), 2)
        << error;
    std::size_t current = 1, length = 0;
    std::size_t line_length = 0;
    bool found = false;
    for (char c : text) {
        ++length;
        if (current == line) {
            line_length = length;
            found = true;
        }
        if (c == '\n') {
            ++current;
            length = 0;
        }
    }
    // An error before any byte, as for an empty text.
    if (line == 1 && column == 0) return;  // nothing consumed
    ASSERT_TRUE(found) << error;
    ASSERT_GE(column, 1u) << error;
    ASSERT_LE(column, line_length) << error;
}

TEST(JsonMutation, ResultsAreSchemasOrPositionedErrors) {
    SplitMix rng{20261216};
    int accepted = 0;
    for (int round = 0; round < 600000; ++round) {
        const std::string text = mutate(kSeeds[rng.below(std::size(kSeeds))], rng);
        const SchemaJsonResult r = schema_from_json(text);
        if (!r.ok()) {
            check_position(text, r.error);
            // A failed ASSERT in check_position only leaves that function, so the loop must stop
            // here.
            if (HasFatalFailure()) return;
            continue;
        }
        ++accepted;
        // An accepted schema must write, read back and write the same text again.
        const std::string written = schema_to_json(*r.schema);
        const SchemaJsonResult again = schema_from_json(written);
        ASSERT_TRUE(again.ok()) << written;
        ASSERT_EQ(schema_to_json(*again.schema), written);
    }
    // Some mutations must still parse, or the round trip is never exercised.
    EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace tarnwick
