// The expression ladder: each precedence level folds its operands to the
// left; atoms go to build_atom.
//
// Stack use. A level with a single operand adds no node, so build_expression
// walks down through such levels (and through parentheses) in a loop rather
// than a call; only a level that really folds or wraps takes a frame. Chains
// of one level are folded in a loop. So the depth of the C++ stack follows
// the nesting of the query text, not the length of its chains.
#include "parser/syntax/builders.h"

namespace tarnwick::syntax {
namespace {

// Levels whose operators leave no node skip no child.
constexpr Rule kNoKeyword = Rule::EOI;

// Every two-operand variant is made here.
template <class Op>
Expression make_binary(Expression left, Expression right) {
    // Every two-operand struct holds exactly its left and right operands, each boxed, in that
    // order.
    static_assert(listed::member_count<Op> == 2);
    return Expression(Op{ExprBox(std::move(left)), ExprBox(std::move(right))});
}

using Combine = Expression (*)(Expression, Expression);

// The left fold of `node`'s children except those of rule `skip`.
template <class Choose>
[[gnu::noinline]] Expression fold_operands(const ParseTree& tree, Index node, Rule skip,
                                           const char* empty, Choose&& choose) {
    // node + 1 is the first child, and each sibling starts at the previous one's subtree_end.
    // Leading children of rule skip are passed over before the first operand is taken.
    Index c = node + 1;
    const Index end = tree.node(node).subtree_end;
    while (c < end && tree.rule(c) == skip) c = tree.node(c).subtree_end;
    // A level with only skipped children, or none at all, fails with the caller's message.
    if (c >= end) fail(empty);
    Expression left = build_expression(tree, c);
    Index previous = c;
    // Folds to the left. For example, children a, b, c with '-' between them give
    // Subtract(Subtract(a, b), c).
    for (c = tree.node(c).subtree_end; c < end; c = tree.node(c).subtree_end) {
        if (tree.rule(c) == skip) continue;
        Expression right = build_expression(tree, c);
        // choose receives the indices of the previous and current operands, so it can look at the
        // operator text between them. It returns a Combine pointer that builds the pair.
        left = choose(previous, c)(std::move(left), std::move(right));
        previous = c;
    }
    return left;
}

template <class Op>
Expression fold_with(const ParseTree& tree, Index node, Rule skip, const char* empty) {
    // The operator is fixed, so the chooser ignores both positions and always returns the same
    // make_binary.
    return fold_operands(tree, node, skip, empty, [](Index, Index) { return &make_binary<Op>; });
}

// The operator character between two operands, past blanks and comments
// (which may themselves hold operator characters).
char operator_between(const ParseTree& tree, Index parent, Index left) {
    // Converts the left operand's end into an offset within the parent's text and skips blanks and
    // comments from there. It returns '\0' when nothing follows.
    const std::string_view text = tree.node_text(parent);
    const std::size_t at = skip_blanks_and_comments(text, offset_in(tree, parent, tree.end(left)));
    return at < text.size() ? text[at] : '\0';
}

[[gnu::noinline]] Expression build_mul_div(const ParseTree& tree, Index node) {
    return fold_operands(
        tree, node, kNoKeyword, "Empty mul_div_expr", [&](Index left, Index) -> Combine {
            // '/' gives Divide and any other character gives Multiply. For example, "a / b * c"
            // folds to Multiply(Divide(a, b), c).
            return operator_between(tree, node, left) == '/' ? &make_binary<Expression::Divide>
                                                             : &make_binary<Expression::Multiply>;
        });
}

// `comparison` wrapped in `nots` NOTs.
[[gnu::noinline]] Expression build_not(const ParseTree& tree, Index comparison, std::size_t nots) {
    // Wraps the comparison once per NOT, innermost first. For example, "NOT NOT x" gives
    // Not(Not(x)).
    static_assert(listed::member_count<Expression::Not> == 1);
    Expression inner = build_expression(tree, comparison);
    for (std::size_t k = 0; k < nots; ++k) inner = Expression::Not{ExprBox(std::move(inner))};
    return inner;
}

[[gnu::noinline]] Expression build_negate(const ParseTree& tree, Index postfix) {
    static_assert(listed::member_count<Expression::Negate> == 1);
    // A single Negate is applied around the postfix expression, whatever the rest of the unary
    // text holds.
    return Expression::Negate{ExprBox(build_postfix_expr(tree, postfix))};
}

// Whether `node` has more than one child; a level with one operand is just
// that operand.
bool several_children(const ParseTree& tree, Index node) {
    // A second child exists exactly when the first child's subtree ends before the parent's does.
    // For example, with node 5 ending at 9 and child 6 also ending at 9, there is only one child.
    const Index end = tree.node(node).subtree_end;
    return node + 1 < end && tree.node(node + 1).subtree_end < end;
}

// The single operand of a two-operand level (children of rule `keyword`
// aside), or kNoNode when there are several and they must fold.
[[gnu::always_inline]] inline Index lone_operand(const ParseTree& tree, Index node, Rule keyword,
                                                 const char* empty) {
    // Returns at the second non-keyword child without scanning further, and fails when the level
    // holds only keyword children. With kNoKeyword, every child counts as an operand.
    Index operand = kNoNode;
    for (Index c : children(tree, node)) {
        if (tree.rule(c) == keyword) continue;
        if (operand != kNoNode) return kNoNode;
        operand = c;
    }
    if (operand == kNoNode) fail(empty);
    return operand;
}

}  // namespace

Expression build_expression(const ParseTree& tree, Index node) {
    // check_stack runs once per call, not once per loop pass. Only levels that return through
    // another builder make new calls.
    check_stack();
    // Each case either sets next to a child and keeps descending in this frame, or returns the
    // result of a builder that folds or wraps.
    for (;;) {
        Index next = kNoNode;
        switch (tree.rule(node)) {
            case Rule::expression:
                if (!tree.has_children(node)) fail("Empty expression");
                expect_children(tree, node, {Rule::or_expr});
                // The or_expr child sits right after the expression node, at node + 1.
                next = node + 1;
                break;
            case Rule::or_expr:
                next = lone_operand(tree, node, Rule::or_kw, "Empty or_expr");
                // Several operands mean a real OR, which is folded. A lone operand continues the
                // descent.
                if (next == kNoNode)
                    return fold_with<Expression::Or>(tree, node, Rule::or_kw, "Empty or_expr");
                break;
            case Rule::xor_expr:
                next = lone_operand(tree, node, Rule::xor_kw, "Empty xor_expr");
                if (next == kNoNode)
                    return fold_with<Expression::Xor>(tree, node, Rule::xor_kw, "Empty xor_expr");
                break;
            case Rule::and_expr:
                next = lone_operand(tree, node, Rule::and_kw, "Empty and_expr");
                if (next == kNoNode)
                    return fold_with<Expression::And>(tree, node, Rule::and_kw, "Empty and_expr");
                break;
            case Rule::not_expr: {
                expect_children(tree, node, {Rule::not_kw, Rule::comparison_expr});
                const Index comparison = child_of_rule(tree, node, Rule::comparison_expr);
                if (comparison == kNoNode) fail("NOT missing comparison_expr");
                std::size_t nots = 0;
                // Each NOT child adds one, since the boolean comparison converts to 0 or 1.
                for (Index c : children(tree, node)) nots += tree.rule(c) == Rule::not_kw;
                if (nots == 0) {
                    next = comparison;
                    break;
                }
                return build_not(tree, comparison, nots);
            }
            case Rule::comparison_expr:
                // Comparison operators are child nodes here, so any second child, including a
                // comparison_op, sends the whole level to build_comparison_expr.
                next = lone_operand(tree, node, kNoKeyword, "Empty comparison_expr");
                if (next == kNoNode) return build_comparison_expr(tree, node);
                break;
            case Rule::add_sub_expr:
                next = lone_operand(tree, node, kNoKeyword, "Empty add_sub_expr");
                if (next == kNoNode) return build_add_sub_expr(tree, node);
                break;
            case Rule::mul_div_expr:
                next = lone_operand(tree, node, kNoKeyword, "Empty mul_div_expr");
                if (next == kNoNode) return build_mul_div(tree, node);
                break;
            case Rule::mod_expr:
                next = lone_operand(tree, node, kNoKeyword, "Empty mod_expr");
                if (next == kNoNode)
                    return fold_with<Expression::Modulo>(tree, node, kNoKeyword, "Empty mod_expr");
                break;
            case Rule::power_expr:
                next = lone_operand(tree, node, kNoKeyword, "Empty power_expr");
                if (next == kNoNode)
                    return fold_with<Expression::Power>(tree, node, kNoKeyword, "Empty power_expr");
                break;
            case Rule::unary_expr: {
                expect_children(tree, node, {Rule::postfix_expr});
                const Index postfix = child_of_rule(tree, node, Rule::postfix_expr);
                if (postfix == kNoNode) fail("Unary missing postfix");
                // A leading '-' in the unary's text gives Negate. Any other text passes straight
                // on to the postfix expression.
                if (tree.node_text(node).starts_with('-')) return build_negate(tree, postfix);
                // build_postfix_expr, reached through the loop
                next = postfix;
                break;
            }
            case Rule::postfix_expr:
                if (!tree.has_children(node)) fail("Postfix missing atom");
                // Only a postfix node whose sole child is an atom continues the loop. Postfix
                // operators, or a first child of another rule, go to build_postfix_expr.
                if (several_children(tree, node) || tree.rule(node + 1) != Rule::atom)
                    return build_postfix_expr(tree, node);
                next = node + 1;  // build_atom of the atom, below
                break;
            case Rule::atom: {
                if (!tree.has_children(node)) fail("Empty atom");
                const Index inner = node + 1;
                // A parenthesized atom loops on to its inner expression at inner + 1, so "((x))"
                // adds no stack frames. Any other atom goes to build_atom.
                if (tree.rule(inner) != Rule::parenthesized_expr) return build_atom(tree, node);
                expect_children(tree, node, {Rule::parenthesized_expr});
                if (!tree.has_children(inner)) fail("Empty paren expr");
                expect_children(tree, inner, {Rule::expression});
                next = inner + 1;
                break;
            }
            default:
                fail_rule("Unexpected rule in expression: ", tree.rule(node));
        }
        node = next;
    }
}

[[gnu::noinline]] Expression build_comparison_expr(const ParseTree& tree, Index node) {
    if (!tree.has_children(node)) fail("Empty comparison_expr");
    Index c = node + 1;
    // Children alternate operand, comparison_op, operand. A trailing operator with no operand
    // after it ends the chain without an error.
    Expression left = build_expression(tree, c);
    for (;;) {
        const Index op = next_child(tree, node, c);
        if (op == kNoNode) break;
        if (tree.rule(op) != Rule::comparison_op) unknown_child(tree, node, op);
        const Index operand = next_child(tree, node, op);
        if (operand == kNoNode) break;
        Expression right = build_expression(tree, operand);
        // The operator text is uppercased in ASCII, so "in" and "contains" match too. STARTS and
        // ENDS are matched by prefix only, so the WITH part and the spacing are not examined.
        std::string text = text_of(tree, op);
        for (char& ch : text)
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        Combine combine = nullptr;
        if (text == "=")
            combine = &make_binary<Expression::Equal>;
        else if (text == "<>")
            combine = &make_binary<Expression::NotEqual>;
        else if (text == "<")
            combine = &make_binary<Expression::LessThan>;
        else if (text == "<=")
            combine = &make_binary<Expression::LessOrEqual>;
        else if (text == ">")
            combine = &make_binary<Expression::GreaterThan>;
        else if (text == ">=")
            combine = &make_binary<Expression::GreaterOrEqual>;
        else if (text == "=~")
            combine = &make_binary<Expression::RegexMatch>;
        else if (text == "IN")
            combine = &make_binary<Expression::In>;
        else if (text.size() > 5 && text.starts_with("STARTS"))
            combine = &make_binary<Expression::StartsWith>;
        else if (text.size() >= 4 && text.starts_with("ENDS"))
            combine = &make_binary<Expression::EndsWith>;
        else if (text == "CONTAINS")
            combine = &make_binary<Expression::Contains>;
        else
            fail("Unknown comparison op: " + text);
        // Folds to the left. For example, "a < b = c" gives Equal(LessThan(a, b), c).
        left = combine(std::move(left), std::move(right));
        c = operand;
    }
    return left;
}

[[gnu::noinline]] Expression build_add_sub_expr(const ParseTree& tree, Index node) {
    return fold_operands(
        tree, node, kNoKeyword, "Empty add_sub_expr", [&](Index left, Index) -> Combine {
            // '-' gives Subtract and any other character gives Add. For example, "a - b + c" gives
            // Add(Subtract(a, b), c).
            return operator_between(tree, node, left) == '-' ? &make_binary<Expression::Subtract>
                                                             : &make_binary<Expression::Add>;
        });
}

// Builds the first child, then applies each postfix_op left to right, each one wrapping the
// current result. For example, "a.b[0] IS NULL" gives IsNull(Subscript(PropertyLookup(a, b), 0)).
[[gnu::noinline]] Expression build_postfix_expr(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<Expression::PropertyLookup> == 2);
    static_assert(listed::member_count<Expression::Subscript> == 2);
    static_assert(listed::member_count<Expression::ListSlice> == 3);
    static_assert(listed::member_count<Expression::IsNull> == 1);
    static_assert(listed::member_count<Expression::IsNotNull> == 1);
    const Index first = child_at(tree, node, 0);
    if (first == kNoNode) fail("Postfix missing atom");
    // build_expression builds an atom as build_atom does, looping through parentheses.
    Expression current =
        tree.rule(first) == Rule::atom ? build_expression(tree, first) : build_atom(tree, first);
    for (Index c = next_child(tree, node, first); c != kNoNode; c = next_child(tree, node, c)) {
        if (tree.rule(c) != Rule::postfix_op) {
            unknown_child(tree, node, c);
            continue;
        }
        const Index op = child_at(tree, c, 0);
        if (op == kNoNode) fail("Empty postfix_op");
        expect_children(tree, c, {tree.rule(op)});  // one child, decided below
        switch (tree.rule(op)) {
            case Rule::null_check_op: {
                std::string_view text = tree.node_text(op);
                bool has_not = false;
                // Scans every offset of the operator text for the word NOT. For example, "IS NOT
                // NULL" gives IsNotNull, while "IS NULL" gives IsNull.
                for (std::size_t k = 0; k + 3 <= text.size() && !has_not; ++k)
                    has_not = has_word_at(text, k, "NOT");
                if (has_not)
                    current = Expression::IsNotNull{ExprBox(std::move(current))};
                else
                    current = Expression::IsNull{ExprBox(std::move(current))};
                break;
            }
            case Rule::property_lookup:
                current = Expression::PropertyLookup{ExprBox(std::move(current)),
                                                     build_property_lookup(tree, op)};
                break;
            case Rule::subscript_op: {
                const Index index = child_at(tree, op, 0);
                if (index == kNoNode) fail("Subscript missing index");
                expect_children(tree, op, {Rule::expression});
                Expression built = build_expression(tree, index);
                current =
                    Expression::Subscript{ExprBox(std::move(current)), ExprBox(std::move(built))};
                break;
            }
            case Rule::list_slice_op: {
                expect_children(tree, op, {Rule::expression});
                Expression::ListSlice slice;
                const Index a = child_at(tree, op, 0);
                const Index b = a == kNoNode ? kNoNode : next_child(tree, op, a);
                if (a != kNoNode) {
                    ExprBox bound(build_expression(tree, a));
                    // A single bound is the upper one only when ".." follows at offset 1 of the
                    // operator's text. For example, "[..3]" sets to = 3, "[1..]" sets from = 1,
                    // and "[1..3]" sets both.
                    const bool to_side = b == kNoNode && keyword_follows(tree, op, 1, "..");
                    (to_side ? slice.to : slice.from) = std::move(bound);
                }
                if (b != kNoNode) slice.to = ExprBox(build_expression(tree, b));
                // The sliced list is moved in only after the bounds are built, so current stays
                // intact while the bounds are read.
                slice.list = ExprBox(std::move(current));
                current = std::move(slice);
                break;
            }
            default:
                unknown_child(tree, c, op);
                break;
        }
    }
    return current;
}

WrittenName build_property_lookup(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<WrittenName> == 2);
    const Index key = child_at(tree, node, 0);
    if (key == kNoNode) fail("Property lookup missing key");
    expect_children(tree, node, {Rule::property_key_name});
    // Returns the key's text together with its start position in the tree.
    return {text_of(tree, key), tree.start(key)};
}

// Walks the siblings from first to the end of the parent's subtree and boxes each expression. Any
// other child goes to unknown_child and is not added.
std::vector<ExprBox> collect_expressions(const ParseTree& tree, Index parent, Index first) {
    std::vector<ExprBox> out;
    const Index end = tree.node(parent).subtree_end;
    for (Index c = first; c < end; c = tree.node(c).subtree_end) {
        if (tree.rule(c) == Rule::expression)
            out.emplace_back(build_expression(tree, c));
        else
            unknown_child(tree, parent, c);
    }
    return out;
}

// Same walk as collect_expressions, but it keeps the unboxed Expression values.
std::vector<Expression> collect_expression_values(const ParseTree& tree, Index parent,
                                                  Index first) {
    std::vector<Expression> out;
    const Index end = tree.node(parent).subtree_end;
    for (Index c = first; c < end; c = tree.node(c).subtree_end) {
        if (tree.rule(c) == Rule::expression)
            out.push_back(build_expression(tree, c));
        else
            unknown_child(tree, parent, c);
    }
    return out;
}

}  // namespace tarnwick::syntax
