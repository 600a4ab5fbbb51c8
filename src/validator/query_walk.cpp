#include "validator/query_walk.h"

#include <optional>

#include "util/stack_guard.h"
#include "validator/binding.h"
#include "validator/clause_checks.h"
#include "validator/expression_checks.h"

namespace tarnwick {
namespace {

// Every clause of a part is bound before any of its checks runs.
void check_clauses(ValidationContext& context, const std::vector<ReadingClause>& reading,
                   const std::vector<UpdatingClause>& updating) {
    for (const ReadingClause& clause : reading) bind_reading_clause(context.scope, clause);
    for (const UpdatingClause& clause : updating) bind_updating_clause(context.scope, clause);
    for (const ReadingClause& clause : reading) check_reading_clause(context, clause);
    for (const UpdatingClause& clause : updating) check_updating_clause(context, clause);
}

void check_single_part_query(ValidationContext& context, const std::vector<ReadingClause>& reading,
                             const std::vector<UpdatingClause>& updating,
                             const std::optional<ReturnClause>& return_clause) {
    check_clauses(context, reading, updating);
    if (return_clause) check_projection_body(context, return_clause->body);
}

// The scope after a WITH: only what its items project ("*" keeps everything).
void project_scope(ValidationContext& context, const std::vector<ProjectionItem>& items) {
    if (items.empty()) return;
    Scope projected;
    for (const ProjectionItem& item : items) {
        const std::string* name = projection_name(item);
        if (!name) continue;
        const BoundList* list = nullptr;
        if (const auto* variable = item.expression.get_if<Expression::Variable>()) {
            list = context.scope.find(variable->name);
        }
        projected.bind_replace(*name, list ? *list : BoundList{});
    }
    context.scope = std::move(projected);
}

void check_multi_part_query(ValidationContext& context, const MultiPartQuery& query) {
    for (const QueryPart& part : query.parts) {
        check_clauses(context, part.reading_clauses, part.updating_clauses);
        const WithClause& with = part.with_clause;
        for (const ProjectionItem& item : with.body.items) {
            check_expression(context, item.expression);
        }
        check_duplicate_projections(context, with.body.items);
        project_scope(context, with.body.items);
        if (with.body.order_by) {
            for (const SortItem& sort : *with.body.order_by) {
                check_expression(context, sort.expression);
            }
        }
        if (with.body.skip) check_pagination_expression(context, *with.body.skip, "SKIP");
        if (with.body.limit) check_pagination_expression(context, *with.body.limit, "LIMIT");
        if (with.where_clause) check_expression(context, *with.where_clause);
    }
    check_single_part_query(context, query.reading_clauses, query.updating_clauses,
                            query.return_clause);
}

void check_single_query(ValidationContext& context, const SingleQuery& query) {
    if (const auto* single = std::get_if<SingleQuery::SinglePart>(&query.value)) {
        check_single_part_query(context, single->reading_clauses, single->updating_clauses,
                                single->return_clause);
    } else {
        check_multi_part_query(context, std::get<SingleQuery::MultiPart>(query.value));
    }
}

}  // namespace

void check_query(ValidationContext& context, const RegularQuery& query) {
    check_stack();
    if (query.unions.empty()) {
        check_single_query(context, query.first);
        return;
    }
    const Scope start = context.scope;
    check_single_query(context, query.first);
    Scope after_first = std::move(context.scope);
    for (const UnionPart& part : query.unions) {
        context.scope = start;
        check_single_query(context, part.query);
    }
    context.scope = std::move(after_first);
}

}  // namespace tarnwick
