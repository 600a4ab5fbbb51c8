// Every text the grammar accepts builds: the typical query set, and many
// mutations of it, never reach a builder failure.
#include <gtest/gtest.h>

#include <cstdint>

#include "parser/grammar/parse.h"
#include "parser/syntax/builders.h"
#include "support/syntax_support.h"
#include "typical_queries.h"

namespace tarnwick::testing {
namespace {

struct Counter {
    std::size_t nodes = 0;
    bool enter(const Expression&) {
        ++nodes;
        return true;
    }
    void leave(const Expression&) {}
};

// Each typical query must pass the validation entry, and a copy of the statement must render the
// same tree text as the statement it came from.
TEST(AcceptedText, TypicalQueriesBuildAndCopy) {
    for (const std::string& query : bench::kTypicalQueries) {
        auto result = parse_for_validation(query);
        // An assertion, so the test ends at the first query that fails to parse and shows it with
        // the parser's message.
        ASSERT_TRUE(std::holds_alternative<Statement>(result))
            << query << "\n"
            << std::get<ParseFailure>(result).message;
        const Statement& statement = std::get<Statement>(result);
        const Statement copy = statement;
        EXPECT_EQ(tree_text(copy), tree_text(statement)) << query;
    }
}

// Small deterministic generator for the mutations.
struct Lcg {
    // The whole generator state; the seed is its first value.
    std::uint64_t state;
    // Steps a 64-bit linear congruential generator and uses only the bits from 33 up, which vary
    // more than the low ones, before reducing modulo `bound`. `bound` must be nonzero; next(3)
    // gives 0, 1 or 2.
    std::uint32_t next(std::uint32_t bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>((state >> 33) % bound);
    }
};

// For each typical query, 400 mutated copies go to the grammar alone. Every copy the grammar
// accepts must then build, and a copy of the built statement must render like it.
TEST(AcceptedText, MutatedQueriesEitherFailToParseOrBuild) {
    static const char* const kPieces[] = {" ",
                                          "(",
                                          ")",
                                          "[",
                                          "]",
                                          "{",
                                          "}",
                                          ",",
                                          ".",
                                          "..",
                                          ":",
                                          "|",
                                          "-",
                                          "->",
                                          "<-",
                                          "--",
                                          "*",
                                          "+",
                                          "/",
                                          "%",
                                          "^",
                                          "=",
                                          "<>",
                                          "<",
                                          ">=",
                                          "=~",
                                          "'s'",
                                          "1",
                                          "0x1F",
                                          "2.5",
                                          "$p",
                                          "n",
                                          "x",
                                          "`q`",
                                          " AND ",
                                          " OR ",
                                          " XOR ",
                                          " NOT ",
                                          " IN ",
                                          " IS NULL",
                                          " IS NOT NULL",
                                          " STARTS WITH ",
                                          " CONTAINS ",
                                          " AS ",
                                          " DISTINCT ",
                                          " DESC",
                                          " WHERE ",
                                          " WITH ",
                                          " RETURN ",
                                          " MATCH ",
                                          " UNION ",
                                          " ALL ",
                                          "/* c */",
                                          "// c\n",
                                          " CASE ",
                                          " WHEN ",
                                          " THEN ",
                                          " ELSE ",
                                          " END ",
                                          "count(*)",
                                          "f(",
                                          "[x IN xs | x]",
                                          "EXISTS {",
                                          "COUNT {"};
    // A fixed seed gives the same mutations on every run, so a text printed by a failing assertion
    // comes back on rerun. Any change to kPieces or to the order of the draws changes every later
    // text.
    Lcg random{20261216};
    std::size_t accepted = 0, tried = 0;
    for (const std::string& query : bench::kTypicalQueries) {
        for (int round = 0; round < 400; ++round) {
            std::string text = query;
            // One to three edits per copy, applied one after another to the same text.
            const int edits = 1 + static_cast<int>(random.next(3));
            for (int e = 0; e < edits; ++e) {
                // `at` ranges over 0..size inclusive, so an edit may land at the end. Erase and
                // replace at that point are valid and only act on nothing or append.
                const std::size_t at = random.next(static_cast<std::uint32_t>(text.size() + 1));
                // Zero to three bytes. An erase of 0 bytes leaves the text as it was, and a
                // replace of 0 bytes acts as an insertion.
                const std::size_t len = random.next(4);
                // 0 erases, 1 inserts a piece and 2 replaces `len` bytes with a piece. The piece
                // is drawn last, so insert and replace edits take four draws and erase edits
                // three.
                switch (random.next(3)) {
                    case 0:
                        text.erase(at, len);
                        break;
                    case 1:
                        text.insert(at, kPieces[random.next(std::size(kPieces))]);
                        break;
                    default:
                        text.replace(at, len, kPieces[random.next(std::size(kPieces))]);
                        break;
                }
            }
            ++tried;
            // Texts the grammar rejects count as tried and are not checked further.
            auto parsed = parse_cypher(Rule::cypher, text);
            const auto* tree = std::get_if<ParseTree>(&parsed);
            if (!tree) continue;
            ++accepted;
            // Node 0 is the root of the parse tree.
            auto built = build_statement(*tree, 0);
            // Grammar-accepted text that fails to build means the builders and the grammar
            // disagree; the text and the displayed error are printed.
            ASSERT_TRUE(std::holds_alternative<Statement>(built))
                << text << "\n"
                << std::get<CypherError>(built).display();
            const Statement copy = std::get<Statement>(built);
            EXPECT_EQ(tree_text(copy), tree_text(std::get<Statement>(built)));
        }
    }
    // More than one mutation in twenty must still parse, so that the build checks rest on a fair
    // number of texts.
    EXPECT_GT(accepted, tried / 20) << "the mutations should keep a fair share parseable";
}

}  // namespace
}  // namespace tarnwick::testing
