// Which texts the dialect accepts, its documented quirks included, the
// reserved words, and where comments end.
#include <gtest/gtest.h>

#include "parser/grammar/reserved_words.h"
#include "support/case_names.h"
#include "tree_printer.h"

namespace tarnwick {
namespace {

using testing::find_node;
using testing::parse_ok;

// Parses the whole text as a query; any error outcome counts as rejection, so the tests never look
// at the error itself.
bool accepted(std::string_view query) {
    return std::holds_alternative<ParseTree>(parse_cypher(Rule::cypher, query));
}

// Each string is one test case, named by its content.
class Accepted : public ::testing::TestWithParam<const char*> {};
TEST_P(Accepted, Parses) { EXPECT_TRUE(accepted(GetParam())) << GetParam(); }

INSTANTIATE_TEST_SUITE_P(
    Dialect, Accepted,
    ::testing::Values(
        // keywords test nothing after their letters
        "RETURNn", "MATCH (n) RETURN n ORDERBY x", "OPTIONALMATCH (n)", "MATCH (n) DETACHDELETE n",
        "RETURN distinctx", "RETURN x ASC", "UNWIND xs ASy", "MATCH (n)RETURNn",
        // the five shadowed words are plain names
        "MATCH (asc) RETURN asc", "MATCH (order) RETURN order", "MATCH (ends) RETURN ends",
        "RETURN ascending, descending", "RETURN nullable, order_id, index, isActive, forx",
        // reserved words in backticks, function names and parameters
        "RETURN n AS `count`", "MATCH (n:`Match`)-[:`CREATE`]->() RETURN n", "RETURN count(n)",
        "RETURN exists(x)", "RETURN $match", "RETURN collect", "RETURN `é`",
        // whole queries without RETURN
        "MATCH (n)", "CREATE (n)", "WITH 1 AS x", "CALL db.labels()",
        "CREATE (n) WITH n MATCH (m) RETURN m", "RETURN DISTINCT *", "WITH * WHERE x > 1",
        "MATCH (n) WITH n ORDER BY n.x LIMIT 1 WHERE n.x > 1 RETURN n",
        "FOREACH (x IN [1, 2] | CREATE (:N {v: x}))", "MATCH (n) SET n :Person",
        "MATCH (n) REMOVE n.a.b", "CALL { CALL { RETURN 1 AS x } RETURN x } RETURN 1",
        // expressions
        "RETURN 1 <> 1", "RETURN -(-1)", "RETURN 1--1", "RETURN 2 ^ -1", "RETURN x IN list",
        "RETURN n . name, x [0], count ( * ), - 1", "RETURN x[1 .. 3], x[1 ..], x[..3], x[..]",
        "RETURN [x IN range(1, 3)]", "RETURN any(x IN l)", "RETURN [1, 2][0], {a: 1}.a, $p.x",
        "RETURN /* a /* b */ 1", "RETURN 1 // c", "RETURN 8 // 2", "RETURN 1.",
        "RETURN [x INlist | x]", "RETURN 'a\nb'", "RETURN \"a'b\"",
        // patterns
        "MATCH (a)-[]-(b) RETURN a", "MATCH (a)-[:A|B]-(b)", "MATCH (n: A) RETURN n",
        "MATCH () RETURN 1", "MATCH (a)-[*1..3]->(b)"),
    testing_support::ByContent());

class Rejected : public ::testing::TestWithParam<const char*> {};
TEST_P(Rejected, DoesNotParse) { EXPECT_FALSE(accepted(GetParam())) << GetParam(); }

// The empty text is rejected too, so a query needs at least one clause.
INSTANTIATE_TEST_SUITE_P(
    Dialect, Rejected,
    ::testing::Values(
        // reserved words need backticks
        "MATCH (desc) RETURN desc", "RETURN n AS count", "RETURN FOR", "MATCH (n:Match) RETURN n",
        "MATCH (a)-[:CREATE]->(b)", "RETURN n.count", "RETURN {count: 1}",
        // the float "1." swallows the first dot of ".."
        "RETURN x[1..3]", "RETURN x[1..]", "RETURN é", "RETURN $", "RETURN $`x`", "RETURN 'open",
        "RETURN `open", "RETURN 1 == 1", "RETURN 1 != 1", "RETURN +1", "RETURN --1",
        "RETURN x INlist", "RETURN f(1,)", "RETURN f(,a)", "RETURN [(a)-->(b)]",
        "RETURN [p = (a)-->(b) | p]", "RETURN CASE WHEN (n.x > 1) THEN 'a' END",
        "RETURN CASE n.x END", "RETURN {'a': 1}", "MATCH (a) WHERE (a)-->() RETURN a",
        "RETURN 1 RETURN 2", "CALL db.labels() YIELD *",
        "CALL db.labels() YIELD label WHERE label = 'A'", "MATCH (n) SET n.x += 1",
        "MATCH (n) REMOVE n", "FOREACH (x IN [1] | MATCH (n))",
        "MATCH (n) WHERE EXISTS { MATCH (n)-->(m) } RETURN n",
        "MATCH (n) RETURN COUNT { (n)-->(m) } AS c", "MATCH (a)-(b) RETURN a",
        "MATCH (a)->(b) RETURN a", "MATCH (a)- -(b) RETURN a", "MATCH (a)-[{w: 1} r]->(b) RETURN a",
        "MATCH (a)-[*..5]->(b) RETURN a", "MATCH (n {x: 1}:A) RETURN n", "MATCH (n::A) RETURN n",
        "MATCH (n:A|B) RETURN n", "MATCH (a)-[:A:B]->(b)",
        // label predicates, map projections and unary plus are no expressions here
        "MATCH (n) WHERE n:A RETURN n", "MATCH (n) WHERE NOT n:A RETURN n", "RETURN n:A",
        "MATCH (n) RETURN n {.a, .b}", "MATCH (n) RETURN n {.*}", "RETURN x > +1",
        "MATCH shortestPath((a))-->(b) RETURN a", "MATCH (a)-->(b)--> RETURN a", "RETURN x ISNULL",
        "RETURN x IS NULLx", "RETURN `a``b`", "RETURN 0x", "RETURN 0o8", ""),
    testing_support::ByContent());

// The fast reserved-word test decides what `!keyword` decides.
TEST(ReservedWords, LookupAgreesWithTheKeywordRule) {
    // All the reserved words, plus "COLLECT", "shortestPath", "x" and "_" as names that must come
    // out not reserved.
    const char* words[] = {
        "ALL",        "AND",          "ANY",      "AS",      "ASC",    "ASCENDING", "BY",
        "CALL",       "CASE",         "CONTAINS", "COUNT",   "CREATE", "DELETE",    "DESC",
        "DESCENDING", "DETACH",       "DISTINCT", "DO",      "DROP",   "ELSE",      "END",
        "ENDS",       "EXISTS",       "FALSE",    "FOREACH", "FOR",    "FROM",      "IN",
        "IS",         "LIMIT",        "MATCH",    "MERGE",   "NEW",    "NONE",      "NOT",
        "NULL",       "ON",           "OPTIONAL", "OR",      "ORDER",  "REDUCE",    "REMOVE",
        "RETURN",     "SET",          "SINGLE",   "SKIP",    "STARTS", "THEN",      "TRUE",
        "UNION",      "UNWIND",       "WHEN",     "WHERE",   "WITH",   "XOR",       "YIELD",
        "COLLECT",    "shortestPath", "x",        "_"};
    int reserved = 0;
    for (const char* w : words) {
        // Each word is also tried with a letter or "_1" appended and with its first character
        // dropped, so a reserved word must match whole, not as a prefix or suffix of a longer
        // name.
        for (std::string run : {std::string(w), std::string(w) + "x", std::string(w) + "_1",
                                std::string(w).substr(1)}) {
            // Dropping the first character of "x" or "_" leaves nothing to test.
            if (run.empty()) continue;
            // The runs are tested in lower case while the count below uses the listed spelling, so
            // the lookup is exercised in both cases.
            for (char& c : run) c = static_cast<char>(std::tolower(c));
            const bool keyword =
                std::holds_alternative<ParseTree>(parse_cypher(Rule::keyword, run));
            EXPECT_EQ(grammar::is_reserved_word(run), keyword) << "[" << run << "]";
            // After AS, a reserved run needs backticks and a plain name does not.
            EXPECT_EQ(accepted("RETURN 1 AS " + run), !keyword) << "[" << run << "]";
        }
        reserved += grammar::is_reserved_word(w);
    }
    // The count must equal the constant, so a word added to the reserved set must also be added to
    // the list here.
    EXPECT_EQ(reserved, grammar::kReservedWordCount);
}

// A line comment ends at "\r" as well as at "\n", so text after a lone "\r"
// is read as query text.
TEST(Comments, LineCommentEndsAtCarriageReturn) {
    // The lone "\r" closes the comment, so "ORDER BY n.name" is parsed as an order clause.
    const ParseTree tree = parse_ok("MATCH (n) RETURN n // x\rORDER BY n.name");
    EXPECT_GE(find_node(tree, Rule::order_clause), 0);
    // "DROP n" after the "\r" is read as query text and fails.
    EXPECT_FALSE(accepted("MATCH (n) RETURN n // x\rDROP n"));
    EXPECT_TRUE(accepted("MATCH (n) RETURN n // x\r\n"));
    EXPECT_TRUE(accepted("MATCH (n) RETURN n // x"));
    // The comment and the "\r" lie inside the span like any skipped text.
    const ParseTree lf = parse_ok("RETURN 1 // a\r\n, 2");
    const long items = find_node(lf, Rule::return_items);
    ASSERT_GE(items, 0);
    // The items' span runs from "1" to "2", so the comment and the line break it skips are part of
    // the node's text.
    EXPECT_EQ(lf.node_text(items), "1 // a\r\n, 2");
}

}  // namespace
}  // namespace tarnwick
