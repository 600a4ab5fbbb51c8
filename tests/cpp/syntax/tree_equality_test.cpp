// Equality of syntax trees and its hash: equal whatever the places, the order of a map's keys
// and the case of a function's name, unequal on any other difference, and no recursion along
// deep trees.
#include "parser/syntax/tree_equality.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "support/case_names.h"
#include "support/syntax_support.h"

namespace tarnwick::testing {
namespace {

// One expression's hash, with a hasher of its own.
std::uint64_t tree_hash(const Expression& expression) { return TreeHasher().hash(expression); }

// One case: a written expression, an equal one written otherwise, and one that differs in a single
// place.
struct Trio {
    std::string tree;   // after RETURN
    std::string alike;  // written otherwise, the same tree
    std::string other;  // one difference
};

// Failure output shows the equal form and the differing form.
void PrintTo(const Trio& t, std::ostream* os) { *os << t.tree << " / " << t.other; }

class TreeEquality : public ::testing::TestWithParam<Trio> {};

// Checks same_tree in both argument orders, so it must be symmetric. Equal trees must hash alike,
// and the differing one must compare unequal and hash differently.
TEST_P(TreeEquality, EqualAlikeUnequalOtherwise) {
    const Trio& t = GetParam();
    const Expression tree = returned(t.tree);
    // Moved right: every written place differs.
    const Expression shifted = returned("   " + t.tree);
    const Expression alike = returned(t.alike);
    const Expression other = returned(t.other);
    // The tree is compared with itself too, so same_tree must also be reflexive.
    for (const Expression* same : {&tree, &shifted, &alike}) {
        EXPECT_TRUE(same_tree(tree, *same));
        EXPECT_TRUE(same_tree(*same, tree));
        EXPECT_EQ(tree_hash(*same), tree_hash(tree));
    }
    EXPECT_FALSE(same_tree(tree, other));
    EXPECT_FALSE(same_tree(other, tree));
    // Unequal trees may collide only by chance, one in 2^64.
    EXPECT_NE(tree_hash(other), tree_hash(tree));
}

// Each variant, and a difference in each kind of field it holds.
INSTANTIATE_TEST_SUITE_P(Literals, TreeEquality,
                         ::testing::Values(Trio{"42", "0x2A", "43"}, Trio{"1.5", "1.50", "2.5"},
                                           Trio{"'a'", "\"a\"", "'A'"},
                                           Trio{"true", "TRUE", "false"}, Trio{"null", "NULL", "0"},
                                           Trio{"[1, 2]", "[1,2]", "[2, 1]"},
                                           Trio{"[1, 2]", "[ 1, 2 ]", "[1, 2, 3]"},
                                           Trio{"$p", "$p", "$q"}, Trio{"a", "a", "`a`"}),
                         testing_support::ByContent());

// Maps compare by their set of keys and values, whatever the written order. After a duplicate key
// only the last value counts, so {x: 1, x: 2} equals {x: 2}. An empty map and an empty list are
// different trees.
INSTANTIATE_TEST_SUITE_P(Maps, TreeEquality,
                         ::testing::Values(Trio{"{x: a.name, y: a.age}", "{y: a.age, x: a.name}",
                                                "{y: a.name, x: a.age}"},
                                           Trio{"{x: 1, y: 2}", "{y: 2, x: 1}", "{x: 1}"},
                                           Trio{"{x: 1, y: 2}", "{y: 2, x: 1}", "{x: 1, z: 2}"},
                                           Trio{"{x: 1, x: 2}", "{x: 2}", "{x: 1}"},
                                           Trio{"{m: {p: 1, q: [{r: 2, s: 3}]}}",
                                                "{m: {q: [{s: 3, r: 2}], p: 1}}",
                                                "{m: {q: [{s: 2, r: 3}], p: 1}}"},
                                           Trio{"{}", "{ }", "[]"}),
                         testing_support::ByContent());

// Parentheses around a variable make no node of their own, so "(a).x" equals "a.x". A slice with
// only a lower bound differs from one with only an upper bound.
INSTANTIATE_TEST_SUITE_P(Lookups, TreeEquality,
                         ::testing::Values(Trio{"a.x", "a . x", "a.y"}, Trio{"a.x", "(a).x", "b.x"},
                                           Trio{"a.name", "a .name", "a.nome"},
                                           Trio{"a[0]", "a [0]", "a[1]"},
                                           Trio{"a[0]", "a[0]", "b[0]"},
                                           Trio{"a[1 ..]", "a[1 .. ]", "a[.. 1]"},
                                           Trio{"a[1 .. 2]", "a[1 ..2]", "a[1 .. 3]"}),
                         testing_support::ByContent());

// "1 + 2 + 3" equals "(1 + 2) + 3", so addition groups to the left, and "1 + (2 + 3)" is another
// tree. "b AND a" differs from "a AND b", so operands keep their order.
INSTANTIATE_TEST_SUITE_P(
    Operators, TreeEquality,
    ::testing::Values(Trio{"a OR b", "a or b", "a XOR b"},
                      Trio{"a AND b", "(a) AND (b)", "b AND a"}, Trio{"NOT a", "not a", "-a"},
                      Trio{"a = b", "a=b", "a <> b"}, Trio{"a < b", "a<b", "a <= b"},
                      Trio{"a > b", "a>b", "a >= b"}, Trio{"a =~ b", "a=~b", "a IN b"},
                      Trio{"a STARTS WITH b", "a starts with b", "a ENDS WITH b"},
                      Trio{"a CONTAINS b", "a contains b", "a CONTAINS c"},
                      Trio{"a IS NULL", "a is null", "a IS NOT NULL"},
                      Trio{"a + b", "a+b", "a - b"}, Trio{"a * b", "a*b", "a / b"},
                      Trio{"a % b", "a%b", "a ^ b"},
                      Trio{"1 + 2 + 3", "(1 + 2) + 3", "1 + (2 + 3)"}),
    testing_support::ByContent());

// A function's name counts without case, as its look-up reads it; the names of its arguments
// keep theirs.
INSTANTIATE_TEST_SUITE_P(
    Calls, TreeEquality,
    ::testing::Values(Trio{"f(a)", "f( a )", "f(DISTINCT a)"}, Trio{"f(a)", "F(a)", "g(a)"},
                      Trio{"f(a, b)", "f(a,b)", "f(a)"}, Trio{"db.f(a)", "db.f(a)", "db.g(a)"},
                      Trio{"count(*)", "COUNT(*)", "count(a)"},
                      Trio{"count(m)", "COUNT(m)", "count(M)"},
                      Trio{"toLower(a.x)", "TOLOWER(a.x)", "toLower(a.X)"},
                      Trio{"toLower(a.x)", "tolower(a.x)", "toUpper(a.x)"},
                      Trio{"Count(DISTINCT m)", "count(DISTINCT m)", "COUNT(m)"},
                      Trio{"db.labels()", "DB.Labels()", "db.label()"}),
    testing_support::ByContent());

// Names no query spells (the grammar reads ASCII names only) fold with the full mapping too, as
// the look-up folds them: final sigma at the end of a word, the Kelvin sign as a k.
TEST(TreeEqualityCalls, NamesFoldAsTheLookUpFoldsThem) {
    // Builds "name(a)" directly, so that the two sides of each case differ only in the function's
    // name.
    auto call = [](std::string name) {
        Expression::FunctionInvocation f;
        f.name = std::move(name);
        f.arguments.emplace_back(Expression::Variable{"a"});
        return Expression(std::move(f));
    };
    // `same` is whether the two names must compare, and hash, as equal.
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // Each pair that folds alike is followed by a near miss that differs in one letter, so folding
    // must not merge names it should keep apart.
    for (const Case& c :
         {Case{"\u03a3\u0391\u03a3", "\u03c3\u03b1\u03c2", true},
          Case{"\u03a3\u0391\u03a3", "\u03c3\u03b1\u03c3", false}, Case{"\u212aeys", "KEYS", true},
          Case{"\u212aeys", "keyz", false}, Case{"\u0130d", "id", false}}) {
        const Expression a = call(c.a);
        const Expression b = call(c.b);
        EXPECT_EQ(same_tree(a, b), c.same) << c.a << " " << c.b;
        EXPECT_EQ(same_tree(b, a), c.same) << c.a << " " << c.b;
        // Hash equality must follow same_tree exactly: equal after folding means equal hashes, and
        // these unequal pairs must not collide.
        EXPECT_EQ(tree_hash(a) == tree_hash(b), c.same) << c.a << " " << c.b;
    }
}

// A CASE with a subject differs from one without. WHEN branches keep their order. A comprehension
// with only WHERE differs from one with only a projection, although each holds one part. Swapping
// reduce's accumulator and element names gives another tree.
INSTANTIATE_TEST_SUITE_P(
    Compound, TreeEquality,
    ::testing::Values(
        Trio{"CASE a WHEN 1 THEN 2 END", "CASE a WHEN 1 THEN 2 END",
             "CASE WHEN a THEN 1 ELSE 2 END"},
        Trio{"CASE WHEN a THEN 1 ELSE 2 END", "case when a then 1 else 2 end",
             "CASE WHEN a THEN 1 END"},
        Trio{"CASE WHEN a THEN 1 WHEN b THEN 2 END", "CASE WHEN a THEN 1 WHEN b THEN 2 END",
             "CASE WHEN b THEN 2 WHEN a THEN 1 END"},
        Trio{"[x IN xs WHERE x > 1 | x]", "[x IN xs WHERE x > 1 | x]", "[y IN xs WHERE x > 1 | x]"},
        // The same number of parts in different places.
        Trio{"[x IN xs WHERE x]", "[x IN xs WHERE x]", "[x IN xs | x]"},
        Trio{"all(x IN xs WHERE x)", "ALL(x IN xs WHERE x)", "any(x IN xs WHERE x)"},
        Trio{"none(x IN xs WHERE x)", "NONE(x IN xs WHERE x)", "single(x IN xs WHERE x)"},
        Trio{"reduce(s = 0, x IN xs | s)", "REDUCE(s = 0, x IN xs | s)",
             "reduce(x = 0, s IN xs | s)"}),
    testing_support::ByContent());

// Labels keep their order (L:M differs from M:L), while the keys of a node's map do not. A
// parameter map differs from a literal map with the same name as its key. "*2" differs from
// "*2..", as the bounds are 2..2 against 2 with no upper bound. A path variable, an extra hop and
// the order of EXISTS patterns all count.
INSTANTIATE_TEST_SUITE_P(
    Patterns, TreeEquality,
    ::testing::Values(
        Trio{"shortestPath((a)-[*]-(b))", "shortestPath((a)-[*]-(b))",
             "allShortestPaths((a)-[*]-(b))"},
        Trio{"[(a)-[:T]->(b) | b]", "[(a)-[:T]->(b)|b]", "[(a)<-[:T]-(b) | b]"},
        Trio{"[(a:L:M)-->(b) | b]", "[(a:L:M)-->(b) | b]", "[(a:M:L)-->(b) | b]"},
        Trio{"[(a)-[r:T|U]->(b) | b]", "[(a)-[r:T|U]->(b) | b]", "[(a)-[r:T]->(b) | b]"},
        // Names of one length that differ, in each place a pattern writes a name.
        Trio{"[(a:Person)-->(b) | b]", "[(a :Person)-->(b) | b]", "[(a:Parson)-->(b) | b]"},
        Trio{"[(a)-[:KNOWS]->(b) | b]", "[(a)-[ :KNOWS]->(b) | b]", "[(a)-[:LIKES]->(b) | b]"},
        Trio{"[(a)-[:T|KNOWS]->(b) | b]", "[(a)-[:T| KNOWS]->(b) | b]",
             "[(a)-[:T|LIKES]->(b) | b]"},
        Trio{"[(a {name: 1})-->(b) | b]", "[(a {name:1})-->(b) | b]", "[(a {nome: 1})-->(b) | b]"},
        Trio{"[(a)-[{since: 1}]->(b) | b]", "[(a)-[{since:1}]->(b) | b]",
             "[(a)-[{until: 1}]->(b) | b]"},
        Trio{"[(a {k: 1, j: 2})-->(b) | b]", "[(a {j: 2, k: 1})-->(b) | b]",
             "[(a {k: 2, j: 1})-->(b) | b]"},
        Trio{"[(a {k: 1, k: 2})-->(b) | b]", "[(a {k: 2})-->(b) | b]", "[(a {k: 1})-->(b) | b]"},
        Trio{"[(a $p)-->(b) | b]", "[(a $p)-->(b) | b]", "[(a {p: 1})-->(b) | b]"},
        Trio{"[(a)-[*1..2]->(b) | b]", "[(a)-[*1..2]->(b) | b]", "[(a)-[*1..3]->(b) | b]"},
        Trio{"[(a)-[*2]->(b) | b]", "[(a)-[*2]->(b) | b]", "[(a)-[*2..]->(b) | b]"},
        Trio{"[(a)-->(b) WHERE b.x | b]", "[(a)-->(b) WHERE b.x | b]", "[(a)-->(b) | b]"},
        Trio{"[(a)-->(b)-->(c) | c]", "[(a)-->(b)-->(c) | c]", "[(a)-->(c) | c]"},
        Trio{"EXISTS { (a)-->(b) }", "exists { (a)-->(b) }", "EXISTS { (a)-->(c) }"},
        Trio{"EXISTS { p = (a)-->(b) }", "EXISTS { p = (a)-->(b) }", "EXISTS { (a)-->(b) }"},
        Trio{"EXISTS { (a), (b) }", "EXISTS { (a), (b) }", "EXISTS { (b), (a) }"}),
    testing_support::ByContent());

// "ORDER BY n.a" equals "ORDER BY n.a ASC", so ascending is the default. Every clause kind and its
// settings (OPTIONAL, DISTINCT, UNION ALL, DETACH, += against =, ON MATCH against ON CREATE) must
// be part of the subquery's identity.
INSTANTIATE_TEST_SUITE_P(
    Subqueries, TreeEquality,
    ::testing::Values(
        Trio{"COUNT { MATCH (n) RETURN n }", "count { match (n) return n }",
             "COLLECT { MATCH (n) RETURN n }"},
        Trio{"COUNT { MATCH (n) RETURN n }", "COUNT { MATCH (n) RETURN n }",
             "COUNT { OPTIONAL MATCH (n) RETURN n }"},
        Trio{"COUNT { MATCH (n) WHERE n.a RETURN n }", "COUNT { MATCH (n) WHERE n.a RETURN n }",
             "COUNT { MATCH (n) WHERE n.b RETURN n }"},
        Trio{"COLLECT { MATCH (n {a: 1, b: 2}) RETURN n }",
             "COLLECT { MATCH (n {b: 2, a: 1}) RETURN n }",
             "COLLECT { MATCH (n {b: 1, a: 2}) RETURN n }"},
        Trio{"COLLECT { MATCH (n) RETURN n ORDER BY n.a }",
             "COLLECT { MATCH (n) RETURN n ORDER BY n.a ASC }",
             "COLLECT { MATCH (n) RETURN n ORDER BY n.a DESC }"},
        Trio{"COLLECT { MATCH (n) RETURN n SKIP 1 }", "COLLECT { MATCH (n) RETURN n SKIP 1 }",
             "COLLECT { MATCH (n) RETURN n LIMIT 1 }"},
        // Each part of a projection counts with its value, not only with its presence.
        Trio{"COLLECT { MATCH (n) RETURN n SKIP 1 }", "COLLECT { MATCH (n) RETURN n SKIP 1 }",
             "COLLECT { MATCH (n) RETURN n SKIP 2 }"},
        Trio{"COLLECT { MATCH (n) RETURN n LIMIT 1 }", "COLLECT { MATCH (n) RETURN n LIMIT 1 }",
             "COLLECT { MATCH (n) RETURN n LIMIT 2 }"},
        Trio{"COLLECT { MATCH (n) RETURN n ORDER BY n.a }",
             "COLLECT { MATCH (n) RETURN n ORDER BY n.a }",
             "COLLECT { MATCH (n) RETURN n ORDER BY n.b }"},
        Trio{"COLLECT { MATCH (n) RETURN n.a }", "COLLECT { MATCH (n) RETURN n.a }",
             "COLLECT { MATCH (n) RETURN n.b }"},
        Trio{"COLLECT { MATCH (n) RETURN n.a AS x }", "COLLECT { MATCH (n) RETURN n.a AS x }",
             "COLLECT { MATCH (n) RETURN n.a AS y }"},
        Trio{"COUNT { MATCH (n) WITH DISTINCT n RETURN n }",
             "COUNT { MATCH (n) WITH DISTINCT n RETURN n }", "COUNT { MATCH (n) WITH n RETURN n }"},
        Trio{"COUNT { MATCH (n) WITH n WHERE n.a RETURN n }",
             "COUNT { MATCH (n) WITH n WHERE n.a RETURN n }",
             "COUNT { MATCH (n) WITH n RETURN n }"},
        Trio{"COUNT { UNWIND xs AS x RETURN x }", "COUNT { UNWIND xs AS x RETURN x }",
             "COUNT { UNWIND ys AS x RETURN x }"},
        Trio{"COUNT { RETURN 1 AS x UNION RETURN 2 AS x }",
             "COUNT { RETURN 1 AS x UNION RETURN 2 AS x }",
             "COUNT { RETURN 1 AS x UNION ALL RETURN 2 AS x }"},
        Trio{"COUNT { CALL { RETURN 1 AS x } RETURN x }",
             "COUNT { CALL { RETURN 1 AS x } RETURN x }",
             "COUNT { CALL { RETURN 2 AS x } RETURN x }"},
        Trio{"COUNT { CALL db.f(1) YIELD a AS b RETURN b }",
             "COUNT { CALL db.f(1) YIELD a AS b RETURN b }",
             "COUNT { CALL db.f(1) YIELD b RETURN b }"},
        Trio{"COUNT { MATCH (n) SET n.a = 1 RETURN n }", "COUNT { MATCH (n) SET n.a = 1 RETURN n }",
             "COUNT { MATCH (n) SET n.b = 1 RETURN n }"},
        Trio{"COUNT { MATCH (n) SET n = {} RETURN n }", "COUNT { MATCH (n) SET n = {} RETURN n }",
             "COUNT { MATCH (n) SET n += {} RETURN n }"},
        Trio{"COUNT { MATCH (n) SET n:L RETURN n }", "COUNT { MATCH (n) SET n:L RETURN n }",
             "COUNT { MATCH (n) REMOVE n:L RETURN n }"},
        Trio{"COUNT { MATCH (n) SET n:Person RETURN n }",
             "COUNT { MATCH (n) SET n :Person RETURN n }",
             "COUNT { MATCH (n) SET n:Parson RETURN n }"},
        Trio{"COUNT { MATCH (n) REMOVE n:Person RETURN n }",
             "COUNT { MATCH (n) REMOVE n :Person RETURN n }",
             "COUNT { MATCH (n) REMOVE n:Parson RETURN n }"},
        Trio{"COUNT { MATCH (n) REMOVE n.a RETURN n }", "COUNT { MATCH (n) REMOVE n.a RETURN n }",
             "COUNT { MATCH (n) REMOVE n.b RETURN n }"},
        Trio{"COUNT { MATCH (n) DELETE n RETURN 1 }", "COUNT { MATCH (n) DELETE n RETURN 1 }",
             "COUNT { MATCH (n) DETACH DELETE n RETURN 1 }"},
        Trio{"COUNT { CREATE (n:L) RETURN n }", "COUNT { CREATE (n:L) RETURN n }",
             "COUNT { MERGE (n:L) RETURN n }"},
        Trio{"COUNT { MERGE (n) ON MATCH SET n.a = 1 RETURN n }",
             "COUNT { MERGE (n) ON MATCH SET n.a = 1 RETURN n }",
             "COUNT { MERGE (n) ON CREATE SET n.a = 1 RETURN n }"},
        Trio{"COUNT { MATCH (n) FOREACH (x IN xs | SET n.a = x) RETURN n }",
             "COUNT { MATCH (n) FOREACH (x IN xs | SET n.a = x) RETURN n }",
             "COUNT { MATCH (n) FOREACH (x IN xs | SET n.b = x) RETURN n }"}),
    testing_support::ByContent());

// hash_all fills a list of node-and-hash pairs, ending with the root. Each node must appear once,
// with the hash a fresh hasher gives that node on its own.
TEST(TreeHashes, EveryNodeOnceWithItsOwnHashRootLast) {
    const Expression root = returned(
        "f({k: [1, x.y], j: CASE WHEN a THEN [(n {p: $q})-->(m) | m.v] END}) + "
        "COUNT { MATCH (n) WHERE n.a > 1 RETURN n.b }");
    TreeHasher hasher;
    TreeHasher::NodeHashes hashes;
    hasher.hash_all(root, hashes);
    ASSERT_FALSE(hashes.empty());
    EXPECT_EQ(hashes.back().first, &root);
    std::set<const Expression*> seen;
    for (const auto& [node, hash] : hashes) {
        EXPECT_TRUE(seen.insert(node).second);
        EXPECT_EQ(hash, tree_hash(*node));
    }
    // The expressions of the walk alone: the pattern map's value and the six nodes of the
    // subquery's WHERE and RETURN go into their units' hashes, and are never looked up.
    struct Count {
        // Counts every expression walk_expression enters. Returning true keeps the walk going into
        // children.
        std::size_t n = 0;
        bool enter(const Expression&) {
            ++n;
            return true;
        }
        void leave(const Expression&) {}
    } walked;
    walk_expression(root, walked);
    // The list holds exactly the nodes the walk reaches, so the insides of patterns and subqueries
    // are hashed but not listed.
    EXPECT_EQ(hashes.size(), walked.n);
}

// A pattern or subquery is hashed once by a hasher, however often the trees it hashes hold it;
// an equal one elsewhere hashes alike, an unequal one not.
TEST(TreeHashes, HeldUnitsHashedOnce) {
    // Three held units: a COUNT subquery, a pattern comprehension and an EXISTS pattern.
    const std::string text =
        "COUNT { MATCH (n {k: [1, 2, 3]}) WHERE n.a > 1 RETURN n.b } + "
        "size([(n)-[:T {w: 1 + 2}]->(m) | m.v]) + EXISTS { (n {k: 4 + 5}) }";
    const Expression root = returned(text);
    const Expression copy = returned(text);
    const Expression other = returned(
        "COUNT { MATCH (n {k: [1, 2, 4]}) WHERE n.a > 1 RETURN n.b } + "
        "size([(n)-[:T {w: 1 + 2}]->(m) | m.v]) + EXISTS { (n {k: 4 + 5}) }");
    // The number of expressions the walk reaches outside those units.
    std::size_t outside = 0;
    struct Count {
        std::size_t& n;
        bool enter(const Expression&) {
            ++n;
            return true;
        }
    };
    walk_expression(root, Count{outside});
    TreeHasher hasher;
    const std::uint64_t first = hasher.hash(root);
    // nodes_hashed is a running total over every call on this hasher.
    const std::uint64_t once = hasher.nodes_hashed();
    // The first hash also goes into the units, so it covers more than ten nodes beyond the outside
    // ones.
    EXPECT_GT(once, outside + 10);
    EXPECT_EQ(hasher.hash(root), first);
    // Hashing the same root again adds only the outside nodes: each unit is hashed once, then
    // reused.
    EXPECT_EQ(hasher.nodes_hashed(), once + outside);
    // The copy holds separate but equal units and gets the same hash. `other` differs by one
    // number in the COUNT map (3 against 4) and gets another.
    EXPECT_EQ(hasher.hash(copy), first);
    EXPECT_NE(hasher.hash(other), first);
    // A fresh hasher agrees, so reusing units never changes a result.
    EXPECT_EQ(tree_hash(root), first);
}

// Joins `times` copies of `piece`; zero copies give an empty string.
std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t k = 0; k < times; ++k) out += piece;
    return out;
}

// Long chains on a 1 MiB stack: as deep as the chain, and nothing recurses along it.
TEST(TreeEqualityDepth, LongChainsOnOneMiB) {
    // Each tail adds at least one node per term, giving chains about 100000 deep.
    constexpr std::size_t kTerms = 100000;
    // Left-nested additions, property look-ups and postfix IS NULL tests: three forms that each
    // nest one node in the next.
    for (const std::string& tail :
         {repeat(" + 1", kTerms), repeat(".a", kTerms), repeat(" IS NULL", kTerms)}) {
        run_with_stack(kOneMiB, [&] {
            const Expression chain = returned("x" + tail);
            // Copying the chain also runs on the small stack.
            const Expression copy = chain;
            // `other` differs only at the innermost leaf, x against y, so comparing must go all
            // the way down.
            const Expression other = returned("y" + tail);
            EXPECT_TRUE(same_tree(chain, copy));
            EXPECT_FALSE(same_tree(chain, other));
            EXPECT_EQ(tree_hash(chain), tree_hash(copy));
            EXPECT_NE(tree_hash(chain), tree_hash(other));
            TreeHasher::NodeHashes hashes;
            TreeHasher().hash_all(chain, hashes);
            // At least one node per term, plus the leaf, so more hashes than terms.
            EXPECT_GT(hashes.size(), kTerms);
        });
    }
}

// The deepest nesting the parser admits, of each form that nests through patterns and queries.
TEST(TreeEqualityDepth, DeepestNestingOnOneMiB) {
    // prefix and suffix wrap the whole item once, open and close repeat `depth` times, and middle
    // against other_middle is the one innermost difference.
    struct Form {
        std::string prefix, open, middle, other_middle, close, suffix;
    };
    for (const Form& form :
         {Form{"", "[(a)-->(b {p: ", "1", "2", "}) | b]", ""},
          Form{"", "COUNT { MATCH (n {a: ", "1", "2", "}) RETURN n }", ""},
          Form{"COUNT { ", "CALL { ", "RETURN 1 AS x", "RETURN 2 AS x", " } RETURN 1", " }"},
          Form{"COUNT { ", "FOREACH (x IN xs | ", "CREATE (n)", "CREATE (m)", ")", " RETURN 1 }"},
          Form{"", "{a: [", "1", "2", "]}", ""}}) {
        // Starts at 120 and steps down until the parser accepts the query. Copying, comparing and
        // hashing then run at the deepest nesting the parser allows.
        std::size_t depth = 120;
        auto query = [&](const std::string& middle) {
            return "RETURN " + form.prefix + repeat(form.open, depth) + middle +
                   repeat(form.close, depth) + form.suffix;
        };
        while (depth > 0 &&
               !std::holds_alternative<Statement>(parse_for_validation(query(form.middle)))) {
            --depth;
        }
        // Requires more than 20 levels, so the run still tests real depth if the parser's limit
        // drops.
        ASSERT_GT(depth, 20u) << form.open;
        // parse_for_validation returns a variant that holds a Statement only on success.
        const Statement deepest = std::get<Statement>(parse_for_validation(query(form.middle)));
        const Statement other = std::get<Statement>(parse_for_validation(query(form.other_middle)));
        run_with_stack(kOneMiB, [&] {
            // The statement is copied inside the 1 MiB stack, so the copy of a deep tree is tested
            // as well.
            const Statement copy = deepest;
            const Expression* item = first_return_item(deepest);
            const Expression* copied = first_return_item(copy);
            const Expression* unequal = first_return_item(other);
            ASSERT_TRUE(item && copied && unequal) << form.open;
            EXPECT_TRUE(same_tree(*item, *copied)) << form.open;
            EXPECT_FALSE(same_tree(*item, *unequal)) << form.open;
            EXPECT_EQ(tree_hash(*item), tree_hash(*copied)) << form.open;
            EXPECT_NE(tree_hash(*item), tree_hash(*unequal)) << form.open;
        });
    }
}

// Many keys in any order: one hash, one tree.
TEST(TreeEqualityMaps, KeyOrderNeverCounts) {
    // The map of keys k0... in the given order, key k holding v{value(k)}.
    auto map_of = [](const std::vector<int>& keys, const std::function<int(int)>& value) {
        // For keys {0, 1} with `same` the text is "{k0: v0, k1: v1}". text.size() > 1 tells that
        // an entry is already written and a comma is needed.
        std::string text = "{";
        for (int k : keys) {
            text += (text.size() > 1 ? ", k" : "k") + std::to_string(k) + ": v" +
                    std::to_string(value(k));
        }
        return returned(text + "}");
    };
    std::vector<int> keys(64);
    for (int k = 0; k < 64; ++k) keys[k] = k;
    auto same = [](int k) { return k; };
    const Expression first = map_of(keys, same);
    // Reversing and then rotating by 17 puts the keys in the order 46, 45, …, 0, 63, …, 47, so no
    // key stays next to its original neighbours on both sides.
    std::reverse(keys.begin(), keys.end());
    std::rotate(keys.begin(), keys.begin() + 17, keys.end());
    const Expression shuffled = map_of(keys, same);
    EXPECT_TRUE(same_tree(first, shuffled));
    EXPECT_EQ(tree_hash(first), tree_hash(shuffled));
    // Two values swapped make another map.
    const Expression swapped = map_of(keys, [](int k) { return k == 3 ? 40 : k == 40 ? 3 : k; });
    EXPECT_FALSE(same_tree(first, swapped));
    EXPECT_NE(tree_hash(first), tree_hash(swapped));
}

}  // namespace
}  // namespace tarnwick::testing
