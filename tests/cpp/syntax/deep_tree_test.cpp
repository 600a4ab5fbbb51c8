// Long chains and deep nesting on a 1 MiB stack: building, copying, walking
// and freeing recurse neither per chain operand nor past the nesting bound.
#include <gtest/gtest.h>

#include <stdexcept>

#include "parser/grammar/parse.h"
#include "parser/syntax/builders.h"
#include "support/case_names.h"
#include "support/left_spine.h"
#include "support/syntax_support.h"

namespace tarnwick::testing {
namespace {

// The reserve turns the 200000-fold strings below into one allocation. Zero times gives an empty
// string.
std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t k = 0; k < times; ++k) out += piece;
    return out;
}

// enter returns true for every node. The tests expect both counts to equal the whole node count of
// the item walked, so each node must be entered and left exactly once.
struct CountingVisitor {
    std::size_t entered = 0, left = 0;
    bool enter(const Expression&) {
        ++entered;
        return true;
    }
    void leave(const Expression&) { ++left; }
};

// The first RETURN item of a statement; a tree without one throws, which fails the case.
const Expression& first_item(const Statement& s) {
    const Expression* item = first_return_item(s);
    if (!item) throw std::runtime_error("the statement has no RETURN item");
    return *item;
}

// One long-chain form: its name for the case label, a maker for the query text, the expected node
// count and the kind expected at the root.
struct Chain {
    const char* name;
    std::string (*query)();  // made in the test, not when the cases are listed
    std::size_t nodes;       // expression nodes of the first RETURN item
    // The root kind shows how the chain folded: a left fold of a binary operator leaves that
    // operator at the root.
    Expression::Kind top;
};

void PrintTo(const Chain& c, std::ostream* os) { *os << c.name; }

// The operand count that each case's node count derives from. For example, the add chain has
// 200000 literals joined by 199999 Add nodes, 399999 in all.
constexpr std::size_t kTerms = 200000;

class LongChain : public ::testing::TestWithParam<Chain> {};

TEST_P(LongChain, BuildsCopiesWalksAndFreesOnOneMiB) {
    const Chain& chain = GetParam();
    // done is set only as the lambda's last step. A failing ASSERT inside returns from the lambda
    // early, which leaves done false, so the check after run_with_stack fails as well.
    bool done = false;
    run_with_stack(kOneMiB, [&] {
        // The long text is made inside the lambda, so the parse, build, copy and free all run on
        // the 1 MiB stack.
        auto result = parse_statement(chain.query());
        // Only the first 300 characters of the error are streamed, which keeps the failure output
        // short.
        ASSERT_TRUE(std::holds_alternative<Statement>(result))
            << std::get<CypherError>(result).display().substr(0, 300);
        Statement statement = std::move(std::get<Statement>(result));
        const Expression& root = first_item(statement);
        EXPECT_EQ(root.kind(), chain.top);
        {
            Statement copy = statement;  // deep copy
            // The copy is walked rather than the source, so matching counts show that copying kept
            // every node.
            CountingVisitor visitor;
            walk_expression(first_item(copy), visitor);
            EXPECT_EQ(visitor.entered, chain.nodes);
            EXPECT_EQ(visitor.left, chain.nodes);
            EXPECT_EQ(left_spine(first_item(copy)).size() >= 2, true);
        }  // the copy is freed here, the source must be untouched
        // Walking the source after the copy's scope has ended shows that freeing the copy left the
        // source whole.
        CountingVisitor again;
        walk_expression(root, again);
        EXPECT_EQ(again.entered, chain.nodes);
        Expression assigned;
        // The chain is copied into an empty Expression and then freed by assigning an empty one,
        // which exercises the assignment path rather than the destructor.
        assigned = root;          // copy assignment
        assigned = Expression();  // frees the long chain through assignment
        done = true;
    });
    EXPECT_TRUE(done);
}

// subtract_multiply: each " - 2 * 3" adds Subtract, Multiply and two literals, so 100000 copies
// give 400000 nodes plus the leading 1; Multiply binds tighter, so Subtract is the root. not has
// 200000 Not nodes over one true. subscript adds a Subscript and an index literal per step, plus
// xs. property_lookup and null_checks add one node per step, so lookup keys are not counted as
// nodes.
INSTANTIATE_TEST_SUITE_P(
    Chains, LongChain,
    ::testing::Values(Chain{"add", [] { return "RETURN 1" + repeat(" + 1", kTerms - 1); },
                            2 * kTerms - 1, Expression::Kind::Add},
                      Chain{"subtract_multiply",
                            [] { return "RETURN 1" + repeat(" - 2 * 3", kTerms / 2); },
                            1 + (kTerms / 2) * 4, Expression::Kind::Subtract},
                      Chain{"and", [] { return "RETURN true" + repeat(" AND x", kTerms - 1); },
                            2 * kTerms - 1, Expression::Kind::And},
                      Chain{"comparison", [] { return "RETURN 1" + repeat(" < 1", kTerms - 1); },
                            2 * kTerms - 1, Expression::Kind::LessThan},
                      Chain{"power", [] { return "RETURN 2" + repeat("^2", kTerms - 1); },
                            2 * kTerms - 1, Expression::Kind::Power},
                      Chain{"not", [] { return "RETURN " + repeat("NOT ", kTerms) + "true"; },
                            kTerms + 1, Expression::Kind::Not},
                      Chain{"property_lookup", [] { return "RETURN n" + repeat(".a", kTerms); },
                            kTerms + 1, Expression::Kind::PropertyLookup},
                      Chain{"subscript", [] { return "RETURN xs" + repeat("[0]", kTerms); },
                            2 * kTerms + 1, Expression::Kind::Subscript},
                      Chain{"null_checks", [] { return "RETURN x" + repeat(" IS NULL", kTerms); },
                            kTerms + 1, Expression::Kind::IsNull}),
    testing_support::ByContent());

TEST(LongChain, FlatListsAndPatternsAreNoDeeper) {
    run_with_stack(kOneMiB, [] {
        // "1, " repeated 200000 times plus the final 1 gives 200001 elements in one flat list.
        Statement list = built("RETURN [" + repeat("1, ", kTerms) + "1]");
        Statement copy = list;
        EXPECT_EQ(std::get<Expression::ListLiteral>(first_item(copy).value).elements.size(),
                  kTerms + 1);
        // 50000 "-->()" steps make one pattern whose chain has 50000 entries after its start node.
        Statement path = built("MATCH (a)" + repeat("-->()", kTerms / 4) + " RETURN a");
        const auto& clauses = std::get<SinglePartQuery>(path.query.first.value).reading_clauses;
        ASSERT_EQ(clauses.size(), 1u);
        const auto& match = std::get<ReadingClause::Match>(clauses[0].value);
        ASSERT_EQ(match.pattern.size(), 1u);
        EXPECT_EQ(match.pattern[0].element.chain.size(), kTerms / 4);
    });
}

TEST(LongChain, TextOfALongChainNeedsNoRecursion) {
    run_with_stack(kOneMiB, [] {
        // Unary minus binds tighter than +, and property lookup tighter than minus. The expected
        // text is therefore 200000 nested "Add(" around one Negate of the lookups, each closed by
        // ", 1)".
        Statement s = built("RETURN -n.a.b" + repeat(" + 1", kTerms));
        EXPECT_EQ(tree_text(first_item(s)), repeat("Add(", kTerms) +
                                                "Negate(PropertyLookup(PropertyLookup(n, a), b))" +
                                                repeat(", 1)", kTerms));
    });
}

// ---- nesting ----

struct Nesting {
    // query(depth) puts depth copies of open and close around middle, inside prefix and suffix.
    // For parentheses, depth 3 gives "RETURN (((1)))".
    const char* name;
    std::string prefix, open, middle, close, suffix;
    std::string query(std::size_t depth) const {
        return prefix + repeat(open, depth) + middle + repeat(close, depth) + suffix;
    }
};

void PrintTo(const Nesting& n, std::ostream* os) { *os << n.name; }

class DeepNesting : public ::testing::TestWithParam<Nesting> {};

// Far past the bound the parse fails in order, on a 1 MiB stack.
TEST_P(DeepNesting, HundredThousandLevelsFailInOrder) {
    // The 100000-level text is built before run_with_stack, on the caller's stack. On the small
    // stack, validation must return a ParseFailure that carries a position, and parse_statement
    // must return a CypherError of the Parse kind.
    const std::string query = GetParam().query(100000);
    run_with_stack(kOneMiB, [&] {
        auto validation = parse_for_validation(query);
        ASSERT_TRUE(std::holds_alternative<ParseFailure>(validation));
        EXPECT_TRUE(std::get<ParseFailure>(validation).position.has_value());
        auto statement = parse_statement(query);
        ASSERT_TRUE(std::holds_alternative<CypherError>(statement));
        EXPECT_EQ(std::get<CypherError>(statement).kind, CypherError::Kind::Parse);
    });
}

// Instrumented frames are several times larger; at the bound a heavy form
// (COUNT bodies with a pattern map) then needs more than 1 MiB to build.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kBuildStack = 4 * kOneMiB;
#else
constexpr std::size_t kBuildStack = kOneMiB;
#endif

// The deepest text that the bound admits builds, copies and frees on a
// 1 MiB stack, the parse done on that thread as well.
TEST_P(DeepNesting, DeepestAcceptedTextBuildsOnOneMiB) {
    // The loop starts two levels past the bound and steps down until parse_cypher accepts. Each
    // rejected depth must be rejected for depth alone; any other grammar error fails the case.
    std::size_t depth = kMaxNestingDepth + 2;
    std::string query;
    ParseOutcome parsed = GrammarError{};
    for (; depth > 0; --depth) {
        query = GetParam().query(depth);
        // These grammar-only parses run on the test's own stack; only the build below runs on
        // kBuildStack.
        parsed = parse_cypher(Rule::cypher, query);
        if (std::holds_alternative<ParseTree>(parsed)) break;
        ASSERT_TRUE(std::get<GrammarError>(parsed).too_deep)
            << syntax_error_text(std::get<GrammarError>(parsed));
    }
    // Forms whose open piece adds several nesting levels are accepted at a lower depth, so the
    // check allows down to a quarter of the bound.
    ASSERT_GE(depth, kMaxNestingDepth / 4) << "the form should nest about once per level";
    run_with_stack(kBuildStack, [&] {
        // The accepted text is parsed and built again on kBuildStack and then copied. Equal
        // printed text for the copy and the source shows the copy is whole.
        auto built = parse_for_validation(query);
        ASSERT_TRUE(std::holds_alternative<Statement>(built));
        Statement copy = std::get<Statement>(built);
        EXPECT_EQ(tree_text(copy), tree_text(std::get<Statement>(built)));
    });
}

// The last two forms nest whole clauses, so they need no prefix. exists needs a MATCH before it
// and a RETURN after it, since EXISTS sits inside a WHERE.
INSTANTIATE_TEST_SUITE_P(
    Forms, DeepNesting,
    ::testing::Values(
        Nesting{"parentheses", "RETURN ", "(", "1", ")", ""},
        Nesting{"lists", "RETURN ", "[", "1", "]", ""},
        Nesting{"maps", "RETURN ", "{a: ", "1", "}", ""},
        Nesting{"negations", "RETURN ", "-(", "1", ")", ""},
        Nesting{"nots", "RETURN ", "NOT (", "true", ")", ""},
        Nesting{"sums", "RETURN ", "1 + (", "1", ")", ""},
        Nesting{"calls", "RETURN ", "f(1, ", "1", ")", ""},
        Nesting{"subscripts", "RETURN ", "x[", "0", "]", ""},
        Nesting{"case", "RETURN ", "CASE WHEN true THEN ", "1", " END", ""},
        Nesting{"comprehensions", "RETURN ", "[x IN ", "xs", " | x]", ""},
        Nesting{"reduce", "RETURN ", "reduce(s = 0, x IN ", "xs", " | s)", ""},
        Nesting{"pattern_comprehensions", "RETURN ", "[(a)-->(b {p: ", "1", "}) | b]", ""},
        Nesting{"count_subqueries", "RETURN ", "COUNT { MATCH (n {a: ", "1", "}) RETURN n }", ""},
        Nesting{"exists", "MATCH (n) WHERE ", "EXISTS { (n {a: ", "1", "}) }", " RETURN n"},
        Nesting{"call_subqueries", "", "CALL { ", "RETURN 1", " }", ""},
        Nesting{"foreach", "", "FOREACH (x IN xs | ", "CREATE (n)", ")", ""}),
    testing_support::ByContent());

}  // namespace
}  // namespace tarnwick::testing
