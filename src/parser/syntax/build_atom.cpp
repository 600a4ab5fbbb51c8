// Atoms: literals, names, calls, CASE, comprehensions, quantifiers, REDUCE,
// shortest paths and subqueries.
#include "parser/syntax/builders.h"
#include "parser/syntax/literal_values.h"

namespace tarnwick::syntax {
namespace {

// Builds the child through build_expression and moves the result into a heap Box, which lets an
// Expression variant hold another Expression as a member; every child expression in this file is
// made this way.
ExprBox boxed(const ParseTree& tree, Index node) { return ExprBox(build_expression(tree, node)); }

// Each static_assert ties the member count that listed::member_count reports for a literal struct
// to the number of values its brace-initializer below supplies. A field added to one of these
// structs then stops the build here instead of being left default.
[[gnu::noinline]] Expression build_literal(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<Expression::IntegerLiteral> == 1);
    static_assert(listed::member_count<Expression::FloatLiteral> == 1);
    static_assert(listed::member_count<Expression::StringLiteral> == 1);
    static_assert(listed::member_count<Expression::BooleanLiteral> == 1);
    static_assert(listed::member_count<Expression::NullLiteral> == 0);
    static_assert(listed::member_count<Expression::ListLiteral> == 1);
    // Only the first child is read to pick the literal kind, and an empty literal fails before any
    // text is read.
    const Index first = child_at(tree, node, 0);
    if (first == kNoNode) fail("Empty literal");
    expect_children(tree, node, {tree.rule(first)});  // one child, decided below
    const std::string_view text = tree.node_text(first);
    switch (tree.rule(first)) {
        case Rule::integer_literal:
            return Expression::IntegerLiteral{integer_literal_value(text)};
        case Rule::float_literal:
            return Expression::FloatLiteral{float_literal_value(text)};
        case Rule::string_literal:
            return Expression::StringLiteral{string_literal_value(text)};
        case Rule::boolean_literal:
            // True only when the text is exactly four characters long and has_word_at finds TRUE
            // at offset 0. For example, "FALSE" has five characters, so it gives false without the
            // word check.
            return Expression::BooleanLiteral{text.size() == 4 && has_word_at(text, 0, "TRUE")};
        case Rule::null_literal:
            return Expression::NullLiteral{};
        case Rule::list_literal:
            // first + 1 is the list node's first child, because nodes are laid out so that
            // children follow their parent directly. Every child of the list literal must
            // therefore be an expression, or unknown_child is called for it.
            return Expression::ListLiteral{collect_expressions(tree, first, first + 1)};
        case Rule::map_literal:
            return build_map_literal(tree, first);
        default:
            fail_rule("Unknown literal: ", tree.rule(first));
    }
}

// Reads three parts: the name child, a DISTINCT flag taken from the raw text, and the argument
// expressions that follow the name's subtree.
[[gnu::noinline]] Expression build_function(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<Expression::FunctionInvocation> == 3);
    const Index name = child_at(tree, node, 0);
    if (name == kNoNode) fail("Function missing name");
    expect_rule(tree, node, name, Rule::function_name);
    Expression::FunctionInvocation call;
    call.name = text_of(tree, name);
    const std::string_view text = tree.node_text(node);
    // Finds the first character after the name, past blanks and comments, as an offset into this
    // node's text. DISTINCT is set only when that character is '(' and keyword_follows reports
    // DISTINCT starting just past it.
    const std::size_t open = skip_blanks_and_comments(text, offset_in(tree, node, tree.end(name)));
    call.distinct = open < text.size() && text[open] == '(' &&
                    keyword_follows(tree, node, open + 1, "DISTINCT");
    // subtree_end of the name is the index just past the name and all of its descendants, so the
    // arguments begin with the next sibling.
    call.arguments = collect_expressions(tree, node, tree.node(name).subtree_end);
    return call;
}

// Reads the children as expressions in order. An optional operand comes first, then WHEN/THEN
// pairs, then an optional ELSE.
[[gnu::noinline]] Expression build_case(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<Expression::CaseExpression> == 3);
    static_assert(listed::member_count<Expression::CaseAlternative> == 2);
    Expression::CaseExpression out;
    Index c = child_at(tree, node, 0);
    if (c != kNoNode) {
        // The simple form: only blanks and comments between CASE and the operand.
        const std::string_view text = tree.node_text(node);
        // Offset 4 is just past the four letters of CASE. If the first child starts there, with
        // only blanks and comments before it, it is the operand of the simple form. In "CASE WHEN
        // x THEN 1 END" the first child starts after WHEN, so it is taken as the first condition.
        if (skip_blanks_and_comments(text, 4) == offset_in(tree, node, tree.start(c))) {
            out.operand = boxed(tree, c);
            c = next_child(tree, node, c);
        }
    }
    // Takes children two at a time, and a last child without a partner becomes the ELSE. For
    // example, children a, b, c give WHEN a THEN b, then c has no successor and becomes
    // else_expression.
    while (c != kNoNode) {
        const Index then = next_child(tree, node, c);
        if (then == kNoNode) {
            out.else_expression = boxed(tree, c);
            break;
        }
        Expression::CaseAlternative alternative;
        alternative.when = boxed(tree, c);
        alternative.then = boxed(tree, then);
        out.alternatives.push_back(std::move(alternative));
        c = next_child(tree, node, then);
    }
    return out;
}

[[gnu::noinline]] Expression build_list_comprehension(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<Expression::ListComprehension> == 4);
    Expression::ListComprehension out;
    // The list starts as a NullLiteral, so it is never an empty Box even when no filter_expression
    // child is present. A later filter or projection child overwrites an earlier one.
    out.list = ExprBox(Expression::NullLiteral{});
    for (Index c : children(tree, node)) {
        if (tree.rule(c) == Rule::filter_expression) {
            Filter filter = build_filter_expression(tree, c);
            out.variable = std::move(filter.variable);
            out.list = std::move(filter.list);
            out.where_clause = std::move(filter.where_clause);
        } else if (tree.rule(c) == Rule::expression) {
            out.projection = boxed(tree, c);
        } else {
            unknown_child(tree, node, c);
        }
    }
    return out;
}

// Shared by all four quantifier types. Each type must have exactly the three members variable,
// list and where_clause that a Filter supplies.
template <class Quantifier>
[[gnu::noinline]] Expression quantifier_from(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<Quantifier> == 3);
    Quantifier out;
    // Same NullLiteral default as the list comprehension, so list is filled even without a filter
    // child.
    out.list = ExprBox(Expression::NullLiteral{});
    for (Index c : children(tree, node)) {
        if (tree.rule(c) != Rule::filter_expression) {
            unknown_child(tree, node, c);
            continue;
        }
        Filter filter = build_filter_expression(tree, c);
        out.variable = std::move(filter.variable);
        out.list = std::move(filter.list);
        out.where_clause = std::move(filter.where_clause);
    }
    return out;
}

[[gnu::noinline]] Expression build_quantifier(const ParseTree& tree, Index node) {
    const std::string_view text = tree.node_text(node);
    // Chooses by the leading word of the node's text. Any text that is not ALL, ANY or NONE falls
    // through to SINGLE without a check of its own.
    if (has_word_at(text, 0, "ALL")) return quantifier_from<Expression::QuantifierAll>(tree, node);
    if (has_word_at(text, 0, "ANY")) return quantifier_from<Expression::QuantifierAny>(tree, node);
    if (has_word_at(text, 0, "NONE"))
        return quantifier_from<Expression::QuantifierNone>(tree, node);
    return quantifier_from<Expression::QuantifierSingle>(tree, node);
}

// Reads five children in a fixed order: accumulator name, initial expression, loop variable,
// source list and step expression. Each missing child fails with its own message before any later
// child is read.
[[gnu::noinline]] Expression build_reduce(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<Expression::Reduce> == 5);
    Expression::Reduce out;
    const Index accumulator = child_at(tree, node, 0);
    if (accumulator == kNoNode) fail("REDUCE missing accumulator");
    out.accumulator = text_of(tree, accumulator);
    const Index init = next_child(tree, node, accumulator);
    if (init == kNoNode) fail("REDUCE missing init expression");
    out.init = boxed(tree, init);
    const Index variable = next_child(tree, node, init);
    if (variable == kNoNode) fail("REDUCE missing loop variable");
    out.variable = text_of(tree, variable);
    const Index list = next_child(tree, node, variable);
    if (list == kNoNode) fail("REDUCE missing source expression");
    out.list = boxed(tree, list);
    const Index step = next_child(tree, node, list);
    if (step == kNoNode) fail("REDUCE missing projection expression");
    out.expression = boxed(tree, step);
    // This rule check runs after the five fields are built. A child of an unexpected rule among
    // the first five is therefore passed to text_of or boxed before the check sees it.
    expect_children(tree, node, {Rule::variable, Rule::expression});
    return out;
}

[[gnu::noinline]] Expression build_shortest_path(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<Expression::ShortestPath> == 2);
    Expression::ShortestPath out;
    // The ALL flag is read from the prefix of the call's own text.
    out.all = is_all_prefix(tree.node_text(node));
    const Index start = child_at(tree, node, 0);
    if (start == kNoNode) fail("shortestPath missing start node");
    expect_rule(tree, node, start, Rule::node_pattern);
    PatternElement element;
    element.start = build_node_pattern(tree, start);
    // Every child after the start node's subtree is handed to pair_hops, which fills
    // element.chain.
    pair_hops(tree, node, tree.node(start).subtree_end, element.chain);
    // The Box is built from the moved element through Box's implicit value constructor, which
    // places it on the heap.
    out.element = Box<PatternElement>(std::move(element));
    return out;
}

// Reads a pattern element, then one or more expressions. The last expression is the projection,
// and when there are at least two, the first is the WHERE clause. For example, [(a)-->(b) WHERE
// b.x > 1 | b.y] gives parts [b.x > 1, b.y].
[[gnu::noinline]] Expression build_pattern_comprehension(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<Expression::PatternComprehension> == 3);
    const Index first = child_at(tree, node, 0);
    if (first == kNoNode) fail("Pattern comprehension missing pattern");
    expect_rule(tree, node, first, Rule::pattern_element);
    Expression::PatternComprehension out;
    out.element = Box<PatternElement>(build_pattern_element(tree, first));
    std::vector<ExprBox> parts = collect_expressions(tree, node, tree.node(first).subtree_end);
    if (parts.empty()) fail("Pattern comprehension missing projection");
    if (parts.size() >= 2) out.where_clause = std::move(parts.front());
    out.projection = std::move(parts.back());
    return out;
}

[[gnu::noinline]] Expression build_exists(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<Expression::ExistsSubquery> == 1);
    const Index first = child_at(tree, node, 0);
    if (first == kNoNode) fail("Empty EXISTS");
    // The first child's rule is tested before expect_children, so a non-pattern child gets the
    // EXISTS-specific message.
    if (tree.rule(first) != Rule::pattern) fail("Unknown EXISTS subquery type");
    expect_children(tree, node, {Rule::pattern});
    return Expression::ExistsSubquery{build_pattern(tree, first)};
}

// COUNT { } or COLLECT { }.
[[gnu::noinline]] Expression build_subquery(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<Expression::CountSubquery> == 1);
    static_assert(listed::member_count<Expression::CollectSubquery> == 1);
    // One builder serves both subquery rules, and the node's own rule picks the variant and the
    // error text.
    const bool count = tree.rule(node) == Rule::count_subquery;
    const Index first = child_at(tree, node, 0);
    if (first == kNoNode) fail(count ? "Empty COUNT subquery" : "Empty COLLECT subquery");
    expect_children(tree, node, {Rule::regular_query});
    // The lambda runs inside Box::emplace, so the RegularQuery is constructed directly in heap
    // memory rather than in this frame, which keeps recursion through nested subqueries shallow.
    auto query = Box<RegularQuery>::emplace([&] { return build_regular_query(tree, first); });
    if (count) return Expression::CountSubquery{std::move(query)};
    return Expression::CollectSubquery{std::move(query)};
}

// A Parameter without its "$", or a Variable.
[[gnu::noinline]] Expression build_name(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<Expression::Variable> == 1);
    static_assert(listed::member_count<Expression::Parameter> == 1);
    // A variable keeps its whole text through text_of, while a parameter is cut from the raw node
    // text.
    if (tree.rule(node) == Rule::variable) return Expression::Variable{text_of(tree, node)};
    std::string_view name = tree.node_text(node);
    while (!name.empty() && name.front() == '$') name.remove_prefix(1);
    return Expression::Parameter{std::string(name)};
}

}  // namespace

// Dispatches on the rule of the atom's single child. Parentheses are unwrapped here by recursion,
// whereas build_expression unwraps them in its loop.
Expression build_atom(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<Expression::CountStar> == 0);
    const Index first = child_at(tree, node, 0);
    if (first == kNoNode) fail("Empty atom");
    expect_children(tree, node, {tree.rule(first)});  // one child, decided below
    switch (tree.rule(first)) {
        case Rule::literal:
            return build_literal(tree, first);
        case Rule::parameter:
        case Rule::variable:
            return build_name(tree, first);
        case Rule::parenthesized_expr: {
            const Index inner = child_at(tree, first, 0);
            if (inner == kNoNode) fail("Empty paren expr");
            expect_children(tree, first, {Rule::expression});
            // The inner expression is returned itself, so parentheses leave no node in the result.
            return build_expression(tree, inner);
        }
        case Rule::count_star:
            return Expression::CountStar{};
        case Rule::function_invocation:
            return build_function(tree, first);
        case Rule::case_expression:
            return build_case(tree, first);
        case Rule::list_comprehension:
            return build_list_comprehension(tree, first);
        case Rule::quantifier_expression:
            return build_quantifier(tree, first);
        case Rule::reduce_expression:
            return build_reduce(tree, first);
        case Rule::shortest_path_call:
            return build_shortest_path(tree, first);
        case Rule::pattern_comprehension:
            return build_pattern_comprehension(tree, first);
        case Rule::exists_subquery:
            return build_exists(tree, first);
        case Rule::count_subquery:
        case Rule::collect_subquery:
            // Both subquery rules reach the same builder, which reads the rule again to choose
            // CountSubquery or CollectSubquery.
            return build_subquery(tree, first);
        default:
            fail_rule("Unknown atom: ", tree.rule(first));
    }
}

[[gnu::noinline]] Filter build_filter_expression(const ParseTree& tree, Index node) {
    // Starts with an empty variable, a NullLiteral list and an empty where clause. The list
    // therefore stays filled even if id_in_coll has no expression child.
    Filter filter{{}, ExprBox(Expression::NullLiteral{}), {}};
    for (Index c : children(tree, node)) {
        if (tree.rule(c) == Rule::id_in_coll) {
            expect_children(tree, c, {Rule::variable, Rule::expression});
            const Index variable = child_at(tree, c, 0);
            // When id_in_coll has no variable child, the name is empty and the list keeps its
            // NullLiteral default.
            filter.variable = variable == kNoNode ? std::string() : text_of(tree, variable);
            const Index list = variable == kNoNode ? kNoNode : next_child(tree, c, variable);
            if (list != kNoNode) filter.list = boxed(tree, list);
        } else if (tree.rule(c) == Rule::expression) {
            filter.where_clause = boxed(tree, c);
        } else {
            unknown_child(tree, node, c);
        }
    }
    return filter;
}

}  // namespace tarnwick::syntax
