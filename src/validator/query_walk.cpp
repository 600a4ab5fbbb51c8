#include "validator/query_walk.h"

#include <optional>
#include <variant>

#include "util/stack_guard.h"
#include "validator/clause_checks.h"
#include "validator/expression_checks.h"
#include "validator/projected_names.h"
#include "validator/variable_binding.h"
#include "validator/with_items.h"

namespace tarnwick {
namespace {

// Every clause of a part is bound before any of its checks runs.
void check_clauses(ValidationContext& context, const std::vector<ReadingClause>& reading,
                   const std::vector<UpdatingClause>& updating) {
    for (const ReadingClause& clause : reading) bind_reading_clause(context, clause);
    for (const UpdatingClause& clause : updating) bind_updating_clause(context, clause);
    for (const ReadingClause& clause : reading) check_reading_clause(context, clause);
    for (const UpdatingClause& clause : updating) check_updating_clause(context, clause);
}

void check_single_part_query(ValidationContext& context, const std::vector<ReadingClause>& reading,
                             const std::vector<UpdatingClause>& updating,
                             const std::optional<ReturnClause>& return_clause,
                             ReturnedNames* returned) {
    check_clauses(context, reading, updating);
    if (return_clause) check_projection_body(context, return_clause->body, returned);
}

void bind_projection(Scope& scope, const ProjectedNames& projected) {
    for (const ProjectedName& name : projected.items()) scope.bind_replace(name.name, name.list);
}

// An aggregate anywhere in an item groups the rows, inside a slice or a comprehension too, as
// in collect(x)[..3].
bool aggregates(const std::vector<ProjectionItem>& items) {
    for (const ProjectionItem& item : items) {
        if (aggregates_anywhere(item.expression)) return true;
    }
    return false;
}

// ORDER BY, SKIP, LIMIT and WHERE of a WITH. They see the projected names over what was bound
// before, except that after a WITH that aggregates or is DISTINCT what was bound before shows
// only inside sub-expressions equal to one of its items. Then the scope becomes the projection
// alone ("*" keeps everything).
void check_with_tail(ValidationContext& context, const WithClause& with) {
    const ProjectionBody& body = with.body;
    const bool projects = !body.items.empty();
    ProjectedNames projected;
    if (projects) projected = projected_names(context, body.items);
    const bool grouping = projects && (with.distinct || aggregates(body.items));
    std::optional<WithItems> items;
    std::optional<GroupedView> view;
    if (projects) {
        context.scope.push_layer();
        bind_projection(context.scope, projected);
        if (grouping) {
            context.scope.top().sealed = true;
            items.emplace(context, body.items);
            view.emplace(GroupedView{context.scope.depth() - 1, *items});
        }
    }
    GroupedView* grouped = view ? &*view : nullptr;
    if (body.order_by) {
        for (const SortItem& sort : *body.order_by) {
            check_expression(context, sort.expression, grouped);
        }
    }
    if (body.skip) check_pagination_expression(context, *body.skip, "SKIP", grouped);
    if (body.limit) check_pagination_expression(context, *body.limit, "LIMIT", grouped);
    if (with.where_clause) check_expression(context, *with.where_clause, grouped);
    if (!projects) return;
    context.scope.pop_layer();
    // What came before the WITH is hidden, not dropped: an enclosing query still needs it.
    ScopeLayer& level = context.scope.top();
    level.clear();
    level.sealed = true;
    bind_projection(context.scope, projected);
}

void check_multi_part_query(ValidationContext& context, const MultiPartQuery& query,
                            ReturnedNames* returned) {
    for (const QueryPart& part : query.parts) {
        check_clauses(context, part.reading_clauses, part.updating_clauses);
        const WithClause& with = part.with_clause;
        for (const ProjectionItem& item : with.body.items) {
            check_expression(context, item.expression);
        }
        check_duplicate_projections(context, with.body.items);
        check_with_tail(context, with);
    }
    check_single_part_query(context, query.reading_clauses, query.updating_clauses,
                            query.return_clause, returned);
}

// One overload per kind of single query, so a new kind does not compile until it is walked.
void check_single_query(ValidationContext& context, const SingleQuery::SinglePart& query,
                        ReturnedNames* returned) {
    check_single_part_query(context, query.reading_clauses, query.updating_clauses,
                            query.return_clause, returned);
}
void check_single_query(ValidationContext& context, const SingleQuery::MultiPart& query,
                        ReturnedNames* returned) {
    check_multi_part_query(context, query, returned);
}
void check_single_query(ValidationContext& context, const SingleQuery& query,
                        ReturnedNames* returned) {
    std::visit([&](const auto& kind) { check_single_query(context, kind, returned); }, query.value);
}

}  // namespace

void check_query(ValidationContext& context, const RegularQuery& query, ReturnedNames* returned) {
    check_stack();
    // Each branch binds in a layer of its own, dropped when it is done.
    context.scope.push_layer();
    check_single_query(context, query.first, returned);
    context.scope.pop_layer();
    for (const UnionPart& part : query.unions) {
        context.scope.push_layer();
        check_single_query(context, part.query, returned);
        context.scope.pop_layer();
    }
}

}  // namespace tarnwick
