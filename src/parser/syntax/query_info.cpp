#include "parser/syntax/query_info.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <unordered_set>
#include <variant>

#include "parser/syntax/parse_entries.h"
#include "util/stack_guard.h"
#include "util/string_hash.h"

namespace tarnwick {

namespace {

// Deliberately partial: patterns of MATCH, CREATE and MERGE, MATCH WHERE and RETURN items.
// WITH clauses, UNWIND, procedure calls, SET, REMOVE, DELETE, FOREACH, ORDER BY, SKIP,
// LIMIT, REDUCE, shortestPath and EXISTS are not looked into, and COUNT / COLLECT subqueries
// give their property keys only.

using TextSet = std::unordered_set<std::string, KeyedTextHash, std::equal_to<>>;

struct Found {
    TextSet& labels;
    TextSet& types;
    TextSet& keys;
};

void collect_query_info(const SingleQuery& query, const Found& found);

void collect_regular_query(const RegularQuery& query, const Found& found) {
    check_stack();
    collect_query_info(query.first, found);
    for (const UnionPart& part : query.unions) collect_query_info(part.query, found);
}

// The walk of one expression: the property keys of its lookups.
struct KeyVisitor {
    TextSet& keys;
    bool enter(const Expression& e) {
        return std::visit([this](const auto& n) { return enter_node(n); }, e.value);
    }
    void leave(const Expression&) {}

    // One enter_node per payload, so a variant without one does not compile; each says
    // whether the walk goes on into the node's children.
    template <class T>
    requires OperatorPayload<T> || ScalarLiteralPayload<T> || QuantifierPayload<T> ||
        expr::OneOf<T, Expression::ListLiteral, Expression::MapLiteral, Expression::Variable,
                    Expression::Subscript, Expression::ListSlice, Expression::Parameter,
                    Expression::FunctionInvocation, Expression::CountStar,
                    Expression::CaseExpression, Expression::ListComprehension,
                    Expression::PatternComprehension>
    bool enter_node(const T&) { return true; }
    bool enter_node(const Expression::PropertyLookup& n) {
        keys.insert(n.key.text);
        return true;
    }
    // Nothing inside these is walked.
    template <class T>
    requires expr::OneOf<T, Expression::Reduce, Expression::ShortestPath,
                         Expression::ExistsSubquery>
    bool enter_node(const T&) { return false; }
    bool enter_node(const Expression::CountSubquery& n) {
        inner_query(*n.query);
        return true;
    }
    bool enter_node(const Expression::CollectSubquery& n) {
        inner_query(*n.query);
        return true;
    }

    // Labels and types found inside are discarded; keys count.
    void inner_query(const RegularQuery& query) {
        TextSet labels;
        TextSet types;
        collect_regular_query(query, Found{labels, types, keys});
    }
};

// Iterative over the expression tree, so chains of any length fit the stack; it only
// recurses into subqueries, whose depth the parser bounds.
void collect_expression_info(const Expression& root, TextSet& keys) {
    check_stack();
    walk_expression(root, KeyVisitor{keys});
}

void collect_node_info(const NodePattern& node, const Found& found) {
    for (const WrittenName& label : node.labels) found.labels.insert(label.text);
    if (!node.properties) return;
    if (const PropertyMap* map = node.properties->map()) {
        for (const auto& [key, value] : *map) {
            found.keys.insert(key);
            if (value) collect_expression_info(*value, found.keys);
        }
    }
}

void collect_pattern_info(std::span<const PatternPart> parts, const Found& found) {
    for (const PatternPart& part : parts) {
        collect_node_info(part.element.start, found);
        for (const PatternHop& hop : part.element.chain) {
            for (const WrittenName& type : hop.relationship.types) found.types.insert(type.text);
            collect_node_info(hop.node, found);
        }
    }
}

// What each kind of clause gives: one overload per alternative, so a new alternative does not
// compile until it says what it gives.
void collect_reading_info(const ReadingClause::Match& match, const Found& found) {
    collect_pattern_info(match.pattern, found);
    if (match.where_clause) collect_expression_info(*match.where_clause, found.keys);
}
void collect_reading_info(const ReadingClause::CallSubquery& call, const Found& found) {
    if (call.query) collect_regular_query(*call.query, found);
}
// Nothing: neither the expression nor the procedure's arguments.
template <class T>
requires expr::OneOf<T, ReadingClause::Unwind, ReadingClause::InQueryCall>
void collect_reading_info(const T&, const Found&) {}
void collect_reading_info(const ReadingClause& clause, const Found& found) {
    std::visit([&](const auto& kind) { collect_reading_info(kind, found); }, clause.value);
}

void collect_updating_info(const UpdatingClause::Create& create, const Found& found) {
    collect_pattern_info(create.pattern, found);
}
// Its ON MATCH and ON CREATE items are not walked.
void collect_updating_info(const UpdatingClause::Merge& merge, const Found& found) {
    collect_pattern_info({&merge.pattern_part, 1}, found);
}
// Nothing, and a FOREACH body is not entered.
template <class T>
requires expr::OneOf<T, UpdatingClause::Set, UpdatingClause::Remove, UpdatingClause::Delete,
                     UpdatingClause::Foreach>
void collect_updating_info(const T&, const Found&) {}
void collect_updating_info(const UpdatingClause& clause, const Found& found) {
    std::visit([&](const auto& kind) { collect_updating_info(kind, found); }, clause.value);
}

void collect_clauses(const std::vector<ReadingClause>& reading,
                     const std::vector<UpdatingClause>& updating, const Found& found) {
    for (const ReadingClause& clause : reading) collect_reading_info(clause, found);
    for (const UpdatingClause& clause : updating) collect_updating_info(clause, found);
}

void collect_return_info(const std::optional<ReturnClause>& clause, const Found& found) {
    if (!clause) return;
    for (const ProjectionItem& item : clause->body.items) {
        collect_expression_info(item.expression, found.keys);
    }
}

// One overload per kind of single query, so a new kind does not compile until it is walked.
void collect_query_info(const SingleQuery::SinglePart& single, const Found& found) {
    collect_clauses(single.reading_clauses, single.updating_clauses, found);
    collect_return_info(single.return_clause, found);
}
// The WITH clauses are not walked.
void collect_query_info(const SingleQuery::MultiPart& multi, const Found& found) {
    for (const QueryPart& part : multi.parts) {
        collect_clauses(part.reading_clauses, part.updating_clauses, found);
    }
    collect_clauses(multi.reading_clauses, multi.updating_clauses, found);
    collect_return_info(multi.return_clause, found);
}
void collect_query_info(const SingleQuery& query, const Found& found) {
    std::visit([&](const auto& kind) { collect_query_info(kind, found); }, query.value);
}

std::vector<std::string> sorted(TextSet&& set) {
    std::vector<std::string> out;
    out.reserve(set.size());
    while (!set.empty()) out.push_back(std::move(set.extract(set.begin()).value()));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

QueryInfo query_info(const Statement& statement) {
    QueryInfo info;
    TextSet labels;
    TextSet types;
    TextSet keys;
    try {
        collect_regular_query(statement.query, Found{labels, types, keys});
    } catch (const StackExhausted&) {
        // The walk ran low on stack: reported as the builder would have.
        info.errors.push_back(CypherError::parse(kStackStopMessage).display());
        return info;
    }
    info.is_valid = true;
    info.labels_used = sorted(std::move(labels));
    info.rel_types_used = sorted(std::move(types));
    info.properties_used = sorted(std::move(keys));
    return info;
}

QueryInfo query_info(std::string_view query) {
    auto parsed = parse_statement(query);
    if (const auto* error = std::get_if<CypherError>(&parsed)) {
        QueryInfo info;
        info.errors.push_back(error->display());
        return info;
    }
    return query_info(std::get<Statement>(parsed));
}

}  // namespace tarnwick
