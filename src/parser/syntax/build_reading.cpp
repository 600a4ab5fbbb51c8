// Reading clauses, procedure calls and the projections of RETURN and WITH.
#include "parser/syntax/builders.h"

namespace tarnwick::syntax {
namespace {

// The expression of a one-expression clause (WHERE, SKIP, LIMIT).
Expression first_expression(const ParseTree& tree, Index node, const char* missing) {
    // The clause must hold exactly one expression child; with none it fails with the caller's
    // message.
    const Index first = child_at(tree, node, 0);
    if (first == kNoNode) fail(missing);
    expect_children(tree, node, {Rule::expression});
    return build_expression(tree, first);
}

[[gnu::noinline]] ReadingClause::Match build_match(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<ReadingClause::Match> == 3);
    ReadingClause::Match match{};
    // OPTIONAL is looked for at offset 0, the very start of the clause text.
    match.optional = keyword_follows(tree, node, 0, "OPTIONAL");
    bool has_pattern = false;
    // A WHERE child is optional; the pattern is required, checked after the loop through
    // has_pattern.
    for (Index c : children(tree, node)) {
        if (tree.rule(c) == Rule::pattern) {
            match.pattern = build_pattern(tree, c);
            has_pattern = true;
        } else if (tree.rule(c) == Rule::where_clause) {
            match.where_clause = first_expression(tree, c, "Empty WHERE");
        } else {
            unknown_child(tree, node, c);
        }
    }
    if (!has_pattern) fail("MATCH missing pattern");
    return match;
}

[[gnu::noinline]] ReadingClause::Unwind build_unwind(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<ReadingClause::Unwind> == 2);
    const Index list = child_at(tree, node, 0);
    if (list == kNoNode) fail("UNWIND missing expr");
    // The list expression is built before the variable is looked up, so its own failures come
    // first.
    Expression expression = build_expression(tree, list);
    const Index variable = next_child(tree, node, list);
    if (variable == kNoNode) fail("UNWIND missing variable");
    expect_children(tree, node, {Rule::expression, Rule::variable});
    return {std::move(expression), text_of(tree, variable)};
}

[[gnu::noinline]] ReadingClause::CallSubquery build_call_subquery(const ParseTree& tree,
                                                                  Index node) {
    static_assert(listed::member_count<ReadingClause::CallSubquery> == 1);
    const Index query = child_at(tree, node, 0);
    if (query == kNoNode) fail("Empty CALL subquery");
    expect_children(tree, node, {Rule::regular_query});
    // The nested query is built inside the lambda given to the box, through build_regular_query,
    // whose stack check bounds how deep subqueries can nest.
    return {Box<RegularQuery>::emplace([&] { return build_regular_query(tree, query); })};
}

}  // namespace

ReadingClause build_reading_clause(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<ReadingClause> == 1);
    static_assert(listed::member_count<ReadingClause::InQueryCall> == 1);
    const Index first = child_at(tree, node, 0);
    if (first == kNoNode) fail("Empty reading_clause");
    expect_children(tree, node, {tree.rule(first)});  // one child, decided below
    // Exactly one child, whose rule picks the clause kind; other rules fail.
    switch (tree.rule(first)) {
        case Rule::call_subquery:
            return {build_call_subquery(tree, first)};
        case Rule::match_clause:
            return {build_match(tree, first)};
        case Rule::unwind_clause:
            return {build_unwind(tree, first)};
        case Rule::in_query_call:
            return {ReadingClause::InQueryCall{build_procedure_call(tree, first)}};
        default:
            fail_rule("Unknown reading clause: ", tree.rule(first));
    }
}

[[gnu::noinline]] ProcedureCall build_procedure_call(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<ProcedureCall> == 3);
    static_assert(listed::member_count<YieldItem> == 2);
    ProcedureCall call;
    // Procedure name and argument expressions come from the invocation child, arguments in their
    // written order; a repeated procedure_name replaces the earlier one.
    for (Index c : children(tree, node)) {
        if (tree.rule(c) == Rule::explicit_procedure_invocation) {
            for (Index part : children(tree, c)) {
                if (tree.rule(part) == Rule::procedure_name)
                    call.procedure_name = text_of(tree, part);
                else if (tree.rule(part) == Rule::expression)
                    call.arguments.push_back(build_expression(tree, part));
                else
                    unknown_child(tree, c, part);
            }
        } else if (tree.rule(c) == Rule::yield_items) {
            for (Index item : children(tree, c)) {
                if (tree.rule(item) != Rule::yield_item) {
                    unknown_child(tree, c, item);
                    continue;
                }
                // Each yield_item gives one YieldItem; field and variable are each optional and
                // left at their defaults when absent.
                YieldItem yield;
                for (Index part : children(tree, item)) {
                    if (tree.rule(part) == Rule::procedure_result_field)
                        yield.field = text_of(tree, part);
                    else if (tree.rule(part) == Rule::variable)
                        yield.variable = text_of(tree, part);
                    else
                        unknown_child(tree, item, part);
                }
                call.yield_items.push_back(std::move(yield));
            }
        } else {
            unknown_child(tree, node, c);
        }
    }
    return call;
}

[[gnu::noinline]] ReturnClause build_return_clause(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<ReturnClause> == 2);
    ReturnClause clause;
    // Offset 6 is the length of RETURN, so DISTINCT is sought right after the keyword.
    clause.distinct = keyword_follows(tree, node, 6, "DISTINCT");
    expect_children(tree, node, {Rule::return_body});
    const Index body = child_of_rule(tree, node, Rule::return_body);
    // Without a return_body child the body keeps its default.
    if (body != kNoNode) clause.body = build_projection_body(tree, body);
    return clause;
}

[[gnu::noinline]] WithClause build_with_clause(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<WithClause> == 3);
    WithClause clause;
    // Offset 4 is the length of WITH, placing the DISTINCT check right after the keyword.
    clause.distinct = keyword_follows(tree, node, 4, "DISTINCT");
    for (Index c : children(tree, node)) {
        if (tree.rule(c) == Rule::return_body)
            clause.body = build_projection_body(tree, c);
        else if (tree.rule(c) == Rule::where_clause)
            clause.where_clause = first_expression(tree, c, "WHERE missing expr");
        else
            unknown_child(tree, node, c);
    }
    return clause;
}

namespace {

// "*", with blanks and comments around it as the grammar reads them.
bool is_star(std::string_view text) {
    // For " * " the star is found after the leading blank and only blanks follow, giving true; for
    // "*, a" text remains after the star, giving false.
    const std::size_t star = skip_blanks_and_comments(text, 0);
    return star < text.size() && text[star] == '*' &&
           skip_blanks_and_comments(text, star + 1) == text.size();
}

void add_projection_items(const ParseTree& tree, Index node, std::vector<ProjectionItem>& items) {
    static_assert(listed::member_count<ProjectionItem> == 2);
    // A lone star builds no return_item, leaving items empty.
    if (is_star(tree.node_text(node))) return;
    items.reserve(count_children(tree, node, Rule::return_item));
    for (Index c : children(tree, node)) {
        if (tree.rule(c) != Rule::return_item) {
            unknown_child(tree, node, c);
            continue;
        }
        const Index value = child_at(tree, c, 0);
        if (value == kNoNode) fail("Return item missing expr");
        ProjectionItem item{build_expression(tree, value), {}};
        // The alias is the first variable after the expression; other children before it go to
        // unknown_child, and any after it are not visited.
        for (Index a = next_child(tree, c, value); a != kNoNode; a = next_child(tree, c, a)) {
            if (tree.rule(a) == Rule::variable) {
                item.alias = text_of(tree, a);
                break;
            }
            unknown_child(tree, c, a);
        }
        items.push_back(std::move(item));
    }
}

}  // namespace

[[gnu::noinline]] ProjectionBody build_projection_body(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<ProjectionBody> == 4);
    ProjectionBody body;
    // Items, ORDER BY, SKIP and LIMIT are each optional; a repeated child replaces the earlier
    // value, except items, which add_projection_items appends to.
    for (Index c : children(tree, node)) {
        switch (tree.rule(c)) {
            case Rule::return_items:
                add_projection_items(tree, c, body.items);
                break;
            case Rule::order_clause:
                body.order_by = collect_sort_items(tree, c);
                break;
            case Rule::skip_clause:
                body.skip = first_expression(tree, c, "SKIP missing expr");
                break;
            case Rule::limit_clause:
                body.limit = first_expression(tree, c, "LIMIT missing expr");
                break;
            default:
                unknown_child(tree, node, c);
                break;
        }
    }
    return body;
}

std::vector<SortItem> collect_sort_items(const ParseTree& tree, Index node) {
    // One SortItem for each sort_item child, in order.
    return build_each(tree, node, Rule::sort_item, build_sort_item);
}

[[gnu::noinline]] SortItem build_sort_item(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<SortItem> == 2);
    const Index key = child_at(tree, node, 0);
    if (key == kNoNode) fail("Sort item missing expr");
    expect_children(tree, node, {Rule::expression});
    SortItem item{build_expression(tree, key), false};
    // DESC is sought after the key expression's end, turned by offset_in into an offset within
    // this node; without it descending stays false.
    item.descending = keyword_follows(tree, node, offset_in(tree, node, tree.end(key)), "DESC");
    return item;
}

}  // namespace tarnwick::syntax
