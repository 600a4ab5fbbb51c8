// Statement, UNION and single-query builders, with the gathering of clauses
// into WITH parts.
#include "parser/syntax/builders.h"
#include "parser/syntax/parse_entries.h"

namespace tarnwick {

// Turns a parse tree into a Statement: the root must hold a statement then EOI, and the statement
// only a regular_query. A BuildFailure thrown anywhere below is returned as its error and
// StackExhausted becomes a parse error, so neither escapes to the caller.
std::variant<Statement, CypherError> build_statement(const ParseTree& tree, ParseTree::Index root) {
    using namespace syntax;
    try {
        const Index statement = child_at(tree, root, 0);
        if (statement == kNoNode) fail("Empty query");
        if (tree.rule(statement) != Rule::statement)
            fail_rule("Expected statement, got ", tree.rule(statement));
        expect_children(tree, root, {Rule::statement, Rule::EOI});
        const Index query = child_at(tree, statement, 0);
        if (query == kNoNode) fail("Empty statement");
        if (tree.rule(query) != Rule::regular_query)
            fail_rule("Unknown statement type: ", tree.rule(query));
        expect_children(tree, statement, {Rule::regular_query});
        return Statement{build_regular_query(tree, query)};
    } catch (BuildFailure& failure) {
        return std::move(failure.error);
    } catch (const StackExhausted&) {
        return CypherError::parse(kStackStopMessage);
    }
}

namespace syntax {
namespace {

[[gnu::noinline]] UnionPart build_union_part(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<UnionPart> == 2);
    UnionPart part;
    // Offset 5 is the length of UNION, so ALL is looked for right after the keyword; part.all
    // stays false without it.
    part.all = keyword_follows(tree, node, 5, "ALL");
    expect_children(tree, node, {Rule::single_query});
    const Index single = child_of_rule(tree, node, Rule::single_query);
    if (single == kNoNode) fail("Missing union single_query");
    part.query = build_single_query(tree, single);
    return part;
}

}  // namespace

RegularQuery build_regular_query(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<RegularQuery> == 2);
    // Nested CALL subqueries recurse back through this builder, so the stack check runs at each
    // level of nesting.
    check_stack();
    const Index first = child_at(tree, node, 0);
    if (first == kNoNode) fail("Missing single_query");
    expect_rule(tree, node, first, Rule::single_query);
    // The first single_query is the main query; each later union_clause child is appended in
    // order.
    RegularQuery query{build_single_query(tree, first), {}};
    query.unions.reserve(count_children(tree, node, Rule::union_clause));
    for (Index c = next_child(tree, node, first); c != kNoNode; c = next_child(tree, node, c)) {
        if (tree.rule(c) == Rule::union_clause)
            query.unions.push_back(build_union_part(tree, c));
        else
            unknown_child(tree, node, c);
    }
    return query;
}

namespace {

// Appends a reading or updating clause child to the lists; false for any
// other child, which the caller decides on.
bool add_clause(const ParseTree& tree, Index c, std::vector<ReadingClause>& reading,
                std::vector<UpdatingClause>& updating) {
    switch (tree.rule(c)) {
        case Rule::reading_clause:
            reading.push_back(build_reading_clause(tree, c));
            return true;
        case Rule::updating_clause:
            updating.push_back(build_updating_clause(tree, c));
            return true;
        default:
            return false;
    }
}

// Clauses keep their tree order within each list; reading and updating clauses go to separate
// lists, and a return_clause is set when present.
[[gnu::noinline]] SinglePartQuery build_single_part(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<SinglePartQuery> == 3);
    SinglePartQuery query;
    query.reading_clauses.reserve(count_children(tree, node, Rule::reading_clause));
    query.updating_clauses.reserve(count_children(tree, node, Rule::updating_clause));
    for (Index c : children(tree, node)) {
        if (add_clause(tree, c, query.reading_clauses, query.updating_clauses)) continue;
        if (tree.rule(c) == Rule::return_clause)
            query.return_clause = build_return_clause(tree, c);
        else
            unknown_child(tree, node, c);
    }
    return query;
}

// Each with_clause closes a QueryPart holding the clauses gathered since the previous WITH. For
// MATCH a WITH x MATCH b RETURN y, parts holds {WITH x, [MATCH a]}, and MATCH b stays in the
// query's own lists beside the RETURN.
[[gnu::noinline]] MultiPartQuery build_multi_part(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<MultiPartQuery> == 4);
    static_assert(listed::member_count<QueryPart> == 3);
    MultiPartQuery query;
    query.parts.reserve(count_children(tree, node, Rule::with_clause));
    for (Index c : children(tree, node)) {
        if (add_clause(tree, c, query.reading_clauses, query.updating_clauses)) continue;
        if (tree.rule(c) == Rule::return_clause) {
            query.return_clause = build_return_clause(tree, c);
        } else if (tree.rule(c) == Rule::with_clause) {
            // Built in place: a WithClause is large and this frame recurses.
            QueryPart& part = query.parts.emplace_back();
            part.with_clause = build_with_clause(tree, c);
            part.reading_clauses = std::move(query.reading_clauses);
            part.updating_clauses = std::move(query.updating_clauses);
            // A moved-from vector is left valid but unspecified, so clearing makes sure the next
            // part starts empty.
            query.reading_clauses.clear();
            query.updating_clauses.clear();
        } else {
            unknown_child(tree, node, c);
        }
    }
    return query;
}

}  // namespace

SingleQuery build_single_query(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<SingleQuery> == 1);
    const Index first = child_at(tree, node, 0);
    if (first == kNoNode) fail("Empty single_query");
    expect_children(tree, node, {tree.rule(first)});  // one child, decided below
    // Dispatches on the single child's rule; any other rule fails.
    switch (tree.rule(first)) {
        case Rule::single_part_query:
            return SingleQuery{build_single_part(tree, first)};
        case Rule::multi_part_query:
            return SingleQuery{build_multi_part(tree, first)};
        default:
            fail_rule("Unknown single_query: ", tree.rule(first));
    }
}

}  // namespace syntax
}  // namespace tarnwick
