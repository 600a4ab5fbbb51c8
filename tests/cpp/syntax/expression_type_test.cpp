// The Expression value type: deep copies share nothing, and the walking
// helpers visit in source order.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "parser/syntax/tree_equality.h"
#include "support/left_spine.h"
#include "support/syntax_support.h"

namespace tarnwick::testing {
namespace {

// The source lives in an inner block, so it is destroyed before the copy is printed. Its operand
// and its second alternative's result are overwritten first; the copy must still print x and 'b'.
TEST(ExpressionCopy, CaseCopyOwnsAllFiveParts) {
    // Declared outside the block so that it outlives the source and its boxes.
    Expression copy;
    {
        Expression source = returned("CASE x WHEN 1 THEN 'a' WHEN 2 THEN 'b' ELSE 'c' END");
        // The copy is taken before the source is changed, so any change that shows up in the copy
        // means the two share storage.
        copy = source;
        auto* found = source.get_if<Expression::CaseExpression>();
        ASSERT_NE(found, nullptr);
        auto& c = *found;
        ASSERT_TRUE(c.operand);
        ASSERT_EQ(c.alternatives.size(), 2u);
        c.operand->value = Expression::Variable{"changed"};
        c.alternatives[1].then = ExprBox(Expression::NullLiteral{});
    }  // source freed
    EXPECT_EQ(tree_text(copy), "CaseExpression(x, [1 -> 'a', 2 -> 'b'], 'c')");
}

// Changes the source's start-node property map and empties its relationship chain, then checks
// that the copy still prints both in full.
TEST(ExpressionCopy, PatternComprehensionCopyOwnsItsPatternAndMaps) {
    Expression source = returned("[(a {k: [1]})-[:R {w: 2}]->(b) WHERE b.x | b.name]");
    const Expression copy = source;
    auto* found = source.get_if<Expression::PatternComprehension>();
    ASSERT_NE(found, nullptr);
    auto& pc = *found;
    ASSERT_TRUE(pc.element);
    ASSERT_TRUE(pc.element->start.properties);
    // std::get throws if the start node's properties hold something other than a map, which would
    // fail the test.
    auto& map = std::get<Properties::Map>(pc.element->start.properties->value);
    map.at("k") = ExprBox(Expression::IntegerLiteral{9});
    pc.element->chain.clear();
    EXPECT_EQ(tree_text(copy),
              "PatternComprehension((a {k: [1]})-[:R {w: 2}]->(b), PropertyLookup(b, x), "
              "PropertyLookup(b, name))");
    // Shows that the changes did reach the source, so the first check is not passing only because
    // the changes had no effect.
    EXPECT_NE(tree_text(copy), tree_text(source));
}

// Reassigning the source destroys its old tree, including the COUNT subquery nested inside a
// node's property map. The copy's text must not change.
TEST(ExpressionCopy, SubqueryAndStatementCopiesAreDeep) {
    Statement source = built("MATCH (n {a: COUNT { MATCH (m) RETURN m.v + 1 }}) RETURN n");
    const Statement copy = source;
    const std::string before = tree_text(copy);
    source = built("RETURN 0");
    EXPECT_EQ(tree_text(copy), before);
    // Pins the captured text to the full tree, so the check above cannot pass on two empty or
    // truncated texts.
    EXPECT_EQ(before,
              "MATCH (n {a: CountSubquery(MATCH (m) RETURN Add(PropertyLookup(m, v), 1))}) "
              "RETURN n");
}

// Freed exactly once: run under the address sanitizer this catches a
// double free or a leak of the nested parts.
TEST(ExpressionCopy, NestedPayloadsFreeCleanly) {
    // Each text nests expressions inside lists, maps, patterns or subqueries, so that freeing them
    // reaches several levels down.
    for (const char* text : {"reduce(s = 0, x IN [y IN ys WHERE y > 0 | {a: y, b: [y]}] | s + x.a)",
                             "shortestPath((a {p: {q: 1}})-[*1..2 {w: [1, 2]}]-(b))",
                             "EXISTS { (a)-->(b {c: COLLECT { UNWIND [1] AS z RETURN z }}) }",
                             "any(x IN xs WHERE x[1 .. 2] IS NOT NULL)"}) {
        Expression e = returned(text);
        Expression copy = e;
        // Move-constructs from the copy, then copy-assigns into the moved-from object. This checks
        // that a moved-from Expression can be assigned again and freed.
        Expression moved = std::move(copy);
        copy = moved;
        EXPECT_EQ(tree_text(copy), tree_text(e)) << text;
    }
}

// One expression of every variant: its copy is the same tree, and keeps where the keys of
// its property lookups were written.
TEST(ExpressionCopy, EveryVariantCopiesWhole) {
    // One list literal that holds one written form of each expression kind.
    const Expression source = returned(
        "[1, 1.5, 's', true, null, {k: $p}, x.k, x[0], x[0 .. 1], x OR y XOR z AND NOT w, a = b, "
        "a <> b, a < b, a <= b, a > b, a >= b, a =~ b, a IS NULL, a IS NOT NULL, a IN b, "
        "a STARTS WITH b, a ENDS WITH b, a CONTAINS b, a + b - c * d / e % f ^ g, -a, "
        "f(DISTINCT a), count(*), CASE a WHEN 1 THEN 2 ELSE 3 END, [v IN l WHERE v | v.k], "
        "all(v IN l WHERE v), any(v IN l WHERE v), none(v IN l WHERE v), "
        "single(v IN l WHERE v), reduce(s = 0, v IN l | s + v), shortestPath((a)-[*]-(b)), "
        "[(a)-->(b) WHERE b.v | b], EXISTS { (a)-->(b) }, COUNT { MATCH (n) RETURN n }, "
        "COLLECT { MATCH (n) RETURN n.k }]");
    // Records every kind entered and, in visit order, the offset of each property lookup's key.
    // enter always returns true, so every child is walked.
    struct Kinds {
        std::set<Expression::Kind> seen;
        std::vector<TextOffset> key_offsets;
        bool enter(const Expression& e) {
            seen.insert(e.kind());
            if (const auto* lookup = e.get_if<Expression::PropertyLookup>())
                key_offsets.push_back(lookup->key.offset);
            return true;
        }
    };
    Kinds in_source;
    walk_expression(source, in_source);
    // Equal to the number of alternatives in Expression::Node, so the text above reaches every
    // variant. A new variant with no form in the text fails here.
    ASSERT_EQ(in_source.seen.size(), std::variant_size_v<Expression::Node>);

    const Expression copy = source;
    EXPECT_EQ(tree_text(copy), tree_text(source));
    EXPECT_TRUE(same_tree(copy, source));
    Kinds in_copy;
    walk_expression(copy, in_copy);
    EXPECT_EQ(in_copy.key_offsets, in_source.key_offsets);
    // No key offset in the copy is kNoOffset. Because the offsets equal the source's offsets, the
    // source keeps all of them as well.
    EXPECT_EQ(std::count(in_copy.key_offsets.begin(), in_copy.key_offsets.end(), kNoOffset), 0);
}

// The two plain a keys collapse into one entry holding the later value, 2. A and `a` stay separate
// keys, the backquotes included, so four pairs give three entries.
TEST(ExpressionMap, OneEntryPerKeyTextAsWritten) {
    const Expression map = returned("{a: 1, a: 2, A: 3, `a`: 4}");
    const auto* literal = map.get_if<Expression::MapLiteral>();
    ASSERT_NE(literal, nullptr);
    const auto& entries = literal->entries;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(tree_text(*entries.at("a")), "2");
    EXPECT_EQ(tree_text(*entries.at("A")), "3");
    EXPECT_EQ(tree_text(*entries.at("`a`")), "4");
}

// Builds "{k0: 0, k1: 1, ..., k39: 39}". The first entry has no leading comma.
TEST(ExpressionMap, CopyKeepsTheIterationOrder) {
    std::string text = "{";
    for (int k = 0; k < 40; ++k)
        text += (k ? ", k" : "k") + std::to_string(k) + ": " + std::to_string(k);
    const Expression source = returned(text + "}");
    const Expression copy = source;
    auto keys = [](const Expression& e) {
        std::vector<std::string> out;
        const auto* literal = e.get_if<Expression::MapLiteral>();
        // A non-map gives an empty list, which the size check at the end catches even if both
        // sides are empty.
        if (!literal) return out;
        for (const auto& entry : literal->entries) out.push_back(entry.first);
        return out;
    };
    EXPECT_EQ(keys(copy), keys(source));
    EXPECT_EQ(keys(copy).size(), 40u);
}

// Records the visiting order as node texts.
struct OrderVisitor {
    std::vector<std::string> events;
    bool skip_lists = false;
    // Logs "+Kind" on entry and "-Kind" on leave. Returning false for a list literal when
    // skip_lists is set makes the walk skip its children and its leave call.
    bool enter(const Expression& e) {
        events.push_back("+" + std::string(expression_kind_name(e.kind())));
        return !(skip_lists && e.kind() == Expression::Kind::ListLiteral);
    }
    void leave(const Expression& e) {
        events.push_back("-" + std::string(expression_kind_name(e.kind())));
    }
};

// In f(a - 1, [x]), each node is entered before its children and left after them, and the
// arguments come in the order they were written.
TEST(ExpressionWalk, PreAndPostOrderInSourceOrder) {
    OrderVisitor visitor;
    walk_expression(returned("f(a - 1, [x])"), visitor);
    const std::vector<std::string> expected = {
        "+FunctionInvocation", "+Subtract",       "+Variable",    "-Variable",
        "+IntegerLiteral",     "-IntegerLiteral", "-Subtract",    "+ListLiteral",
        "+Variable",           "-Variable",       "-ListLiteral", "-FunctionInvocation"};
    EXPECT_EQ(visitor.events, expected);
}

TEST(ExpressionWalk, EnterFalseSkipsChildrenAndLeave) {
    OrderVisitor visitor;
    visitor.skip_lists = true;
    // The list is entered, but neither its two integers nor its leave event appear. The walk then
    // goes on to 3 and leaves Add.
    walk_expression(returned("[1, 2] + 3"), visitor);
    const std::vector<std::string> expected = {"+Add", "+ListLiteral", "+IntegerLiteral",
                                               "-IntegerLiteral", "-Add"};
    EXPECT_EQ(visitor.events, expected);
}

// for_each_child yields only direct expression children. For CASE that is the operand, the WHEN
// value, the THEN value and the ELSE value. For reduce, the names s and x are not yielded, only
// the initial value, the list and the body.
TEST(ExpressionWalk, ChildrenOfCompoundFormsInSourceOrder) {
    std::vector<std::string> texts;
    const Expression e = returned("CASE k WHEN 1 THEN 2 ELSE 3 END");
    for_each_child(e, [&](const Expression& child) { texts.push_back(tree_text(child)); });
    EXPECT_EQ(texts, (std::vector<std::string>{"k", "1", "2", "3"}));
    texts.clear();
    const Expression r = returned("reduce(s = 0, x IN xs | s + x)");
    for_each_child(r, [&](const Expression& child) { texts.push_back(tree_text(child)); });
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "xs", "Add(s, x)"}));
}

TEST(ExpressionWalk, LeftSpineFollowsTheChain) {
    const Expression e = returned("-n.a[0] + 1 + 2");
    std::vector<std::string> kinds;
    for (const Expression* node : left_spine(e))
        kinds.emplace_back(expression_kind_name(node->kind()));
    // + groups to the left, and the sign takes n.a[0] as a whole. So the leftmost path runs Add,
    // Add, Negate, Subscript, PropertyLookup, Variable.
    EXPECT_EQ(kinds, (std::vector<std::string>{"Add", "Add", "Negate", "Subscript",
                                               "PropertyLookup", "Variable"}));
    // A function invocation has no spine child.
    EXPECT_EQ(spine_child(returned("f(x)")), nullptr);
}

}  // namespace
}  // namespace tarnwick::testing
