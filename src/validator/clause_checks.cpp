#include "validator/clause_checks.h"

#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "util/stack_guard.h"
#include "validator/expression_checks.h"
#include "validator/pattern_checks.h"
#include "validator/query_walk.h"
#include "validator/seen_names.h"
#include "validator/variable_binding.h"
#include "validator/work_meter.h"

namespace tarnwick {

struct ReturnedNames {
    struct Name {
        std::string_view name;
        BoundList list;                  // as the first branch that names it returns it
        std::size_t first_branch;        // that branch
        std::size_t listed = 0;          // branches that name it
        std::size_t listed_by_star = 0;  // of those, the RETURN * ones that reach the outside
        bool same = true;                // every branch that names it binds it alike
    };
    std::size_t floor = 0;  // the scope's depth where the body starts
    std::vector<Name> names;
    std::unordered_map<std::string_view, std::size_t, KeyedTextHash> at;  // position in `names`
    std::size_t branches = 0;                                             // RETURNs merged so far
    // RETURN * branches that reach the enclosing scope: they return each variable bound before
    // the CALL as it was, without listing it.
    std::size_t stars = 0;
};

namespace {

void check_no_aggregate(ValidationContext& context, const Expression& expression,
                        std::string_view where) {
    // A collecting walk reports nothing, so it looks for no aggregate.
    if (context.collecting() || !contains_aggregate(expression)) return;
    std::string message = "Aggregate function not allowed in ";
    message += where;
    message += " context; aggregates are only valid in RETURN, WITH, or ORDER BY";
    push_finding(context, DiagnosticCode::AggregateInForbiddenContext, std::move(message));
}

// A pattern part's variables, for the Cartesian-product test.
template <class F>
void for_each_part_variable(const PatternPart& part, F&& f) {
    if (part.path_variable) f(*part.path_variable);
    if (part.element.start.variable) f(*part.element.start.variable);
    for (const PatternHop& hop : part.element.chain) {
        if (hop.relationship.variable) f(*hop.relationship.variable);
        if (hop.node.variable) f(*hop.node.variable);
    }
}

// Each part must share a variable with the parts before it; the names seen so far are hashed,
// so the test is linear in the pattern's size.
void check_cartesian_product(ValidationContext& context, const std::vector<PatternPart>& parts) {
    if (parts.size() < 2) return;
    SeenNames seen;
    auto add = [&](std::string_view name) {
        WorkMeter::count();
        seen.insert(name);
    };
    for_each_part_variable(parts.front(), add);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        bool shared = false;
        for_each_part_variable(parts[i], [&](std::string_view name) {
            WorkMeter::count();
            shared = shared || seen.contains(name);
        });
        if (!shared) {
            push_finding(context, DiagnosticCode::CartesianProduct,
                         "MATCH pattern contains disconnected parts that will produce a Cartesian "
                         "product; add a relationship or shared variable to connect them");
            return;
        }
        for_each_part_variable(parts[i], add);
    }
}

void check_scan_warnings(ValidationContext& context, const ReadingClause::Match& match) {
    if (!match.where_clause) {
        bool unlabeled = false;
        for (const PatternPart& part : match.pattern) {
            unlabeled = unlabeled || part.element.start.labels.empty();
            for (const PatternHop& hop : part.element.chain) {
                unlabeled = unlabeled || hop.node.labels.empty();
            }
        }
        if (unlabeled) {
            push_finding(context, DiagnosticCode::UnlabeledFullScan,
                         "MATCH contains an unlabeled node with no WHERE clause; this will scan "
                         "all nodes in the graph");
        }
    }
    for (const PatternPart& part : match.pattern) {
        for (const PatternHop& hop : part.element.chain) {
            if (hop.relationship.range && !hop.relationship.range->max) {
                push_finding(context, DiagnosticCode::UnboundedVarLength,
                             "Variable-length relationship without an upper bound ([*] or "
                             "[*n..]) may cause unbounded traversal");
            }
        }
    }
}

// Whether two bound lists hold the same names, in any order (neither repeats a name).
bool same_binding(const BoundList& a, const BoundList& b) {
    if (a.size() != b.size()) return false;
    bool same = true;
    a.for_each([&](const BoundName& name) { same = same && b.holds(name); });
    return same;
}

// What one RETURN of a CALL { } body projects: each item's name with the list of the variable it
// names. A RETURN * lists what the body bound; when it also reaches the enclosing scope, `star`
// is set and what was bound before goes unlisted.
ProjectedNames returned_by(ValidationContext& context, const ProjectionBody& body,
                           std::size_t floor, bool& star) {
    star = false;
    if (!body.items.empty()) return projected_names(context, body.items);
    ProjectedNames branch;  // RETURN *
    for (const auto& [name, list] : context.scope.visible(floor, &star)) {
        branch.push_back({name, *list});
    }
    return branch;
}

// Records one UNION branch's RETURN; the names are bound when the CALL ends.
void collect_returned(ValidationContext& context, const ProjectionBody& body,
                      ReturnedNames& returned) {
    bool star = false;
    ProjectedNames branch = returned_by(context, body, returned.floor, star);
    const std::size_t index = returned.branches++;
    if (star) ++returned.stars;
    for (std::size_t i = 0; i < branch.size(); ++i) {
        auto& [name, list] = branch[i];
        auto [at, added] = returned.at.emplace(name, returned.names.size());
        if (added) returned.names.push_back({name, std::move(list), index});
        ReturnedNames::Name& kept = returned.names[at->second];
        ++kept.listed;
        if (star) ++kept.listed_by_star;
        if (!added && kept.same) kept.same = same_binding(kept.list, list);
    }
}

// A returned name keeps its labels or types only when every branch returns it bound the same
// way; otherwise it is a plain variable, whose properties go unchecked, since the value may come
// from any branch. Runs in the enclosing scope, where a RETURN * branch that did not list a name
// returns it as bound there.
void bind_returned(ValidationContext& context, ReturnedNames& returned) {
    for (ReturnedNames::Name& name : returned.names) {
        const std::size_t missing = returned.branches - name.listed;
        const std::size_t by_star = returned.stars - name.listed_by_star;
        bool same = name.same && missing == by_star;
        BoundList list = std::move(name.list);
        if (same && missing > 0) {
            const BoundList* before = context.scope.find(name.name);
            same = before && same_binding(*before, list);
            if (same && name.first_branch != 0) list = *before;
        }
        context.scope.bind_replace(name.name, same ? std::move(list) : BoundList{});
    }
    if (returned.stars == 0 || returned.stars == returned.branches) return;
    // Some branches return what was bound before and others do not: it becomes plain.
    for (const auto& [name, list] : context.scope.visible()) {
        if (!returned.at.contains(name)) context.scope.bind_replace(name, BoundList{});
    }
}

void check_call_subquery(ValidationContext& context, const RegularQuery& query) {
    // The body sees the enclosing scope; afterwards what its RETURNs project is added.
    ReturnedNames returned;
    returned.floor = context.scope.depth();
    check_query(context, query, &returned);
    bind_returned(context, returned);
}

// The keys of a property item of SET or REMOVE, checked through its variable when it is bound.
template <class Item>
void check_property_item(ValidationContext& context, const Item& item) {
    std::vector<NameAt> keys;
    keys.reserve(item.keys.size());
    for (const WrittenName& key : item.keys) keys.push_back(name_at(key));
    check_property_on_variable(context, item.variable, keys);
}

template <class Item>
void check_item_labels(ValidationContext& context, const Item& item, DiagnosticCode code,
                       std::string_view head) {
    for (const WrittenName& label : item.labels) {
        note_place(context, NameRole::Label, label);
        if (!context.schema.has_node_label(label.text)) {
            push_unknown_name(context, code, head, name_at(label), NameList::node_labels());
        }
    }
}

// The checks of each kind of SET and REMOVE item past its variable: one overload per
// alternative, so a new alternative does not compile until it says what it checks.
void check_item_kind(ValidationContext& context, const SetItem::Property& property) {
    check_property_item(context, property);
    check_no_aggregate(context, property.value, "SET");
    check_expression(context, property.value);
}
// The assigned variable itself is not looked up.
template <class T>
requires expr::OneOf<T, SetItem::Assign, SetItem::AddAssign>
void check_item_kind(ValidationContext& context, const T& assign) {
    check_no_aggregate(context, assign.value, "SET");
    check_expression(context, assign.value);
}
void check_item_kind(ValidationContext& context, const SetItem::Labels& labels) {
    check_item_labels(context, labels, DiagnosticCode::UnknownNodeLabelInSet,
                      "Unknown node label in SET: ");
}
void check_item_kind(ValidationContext& context, const RemoveItem::Property& property) {
    check_property_item(context, property);
}
void check_item_kind(ValidationContext& context, const RemoveItem::Labels& labels) {
    check_item_labels(context, labels, DiagnosticCode::UnknownNodeLabelInRemove,
                      "Unknown node label in REMOVE: ");
}

// Every SET and REMOVE item names a variable, which must be bound; reported before the item's
// other findings.
template <class Item>
requires expr::OneOf<Item, SetItem, RemoveItem>
void check_item(ValidationContext& context, const Item& item) {
    std::visit(
        [&](const auto& kind) {
            if (!context.scope.contains(kind.variable))
                push_unbound_variable(context, kind.variable);
            check_item_kind(context, kind);
        },
        item.value);
}

// The checks of each kind of clause: one overload per alternative, so a new alternative does not
// compile until it says what it checks.
void check_clause(ValidationContext& context, const ReadingClause::Match& match) {
    for (const PatternPart& part : match.pattern) check_pattern_element(context, part.element);
    if (match.where_clause) {
        check_no_aggregate(context, *match.where_clause, "MATCH WHERE");
        check_expression(context, *match.where_clause);
    }
    if (context.collecting()) return;  // warnings only, which name no place
    check_cartesian_product(context, match.pattern);
    check_scan_warnings(context, match);
}
void check_clause(ValidationContext& context, const ReadingClause::Unwind& unwind) {
    check_expression(context, unwind.expression);
}
// A procedure call checks nothing: its arguments are not looked at (only a collecting walk
// lists their names), and its YIELD variables were bound with the clause.
void check_clause(ValidationContext& context, const ReadingClause::InQueryCall& call) {
    if (!context.collecting()) return;
    for (const Expression& argument : call.call.arguments) check_expression(context, argument);
}
void check_clause(ValidationContext& context, const ReadingClause::CallSubquery& call) {
    if (call.query) check_call_subquery(context, *call.query);
}

void check_clause(ValidationContext& context, const UpdatingClause::Create& create) {
    for (const PatternPart& part : create.pattern) check_pattern_element(context, part.element);
}
// Its ON MATCH and ON CREATE items are not checked; a collecting walk lists their names as
// those of SET items.
void check_clause(ValidationContext& context, const UpdatingClause::Merge& merge) {
    check_pattern_element(context, merge.pattern_part.element);
    if (!context.collecting()) return;
    for (const auto* actions : {&merge.on_match, &merge.on_create}) {
        for (const std::vector<SetItem>& items : *actions) {
            for (const SetItem& item : items) check_item(context, item);
        }
    }
}
void check_clause(ValidationContext& context, const UpdatingClause::Set& set) {
    for (const SetItem& item : set.items) check_item(context, item);
}
void check_clause(ValidationContext& context, const UpdatingClause::Remove& remove) {
    for (const RemoveItem& item : remove.items) check_item(context, item);
}
void check_clause(ValidationContext& context, const UpdatingClause::Delete& del) {
    for (const Expression& expression : del.expressions) {
        check_no_aggregate(context, expression, "DELETE");
        check_expression(context, expression);
    }
}
void check_clause(ValidationContext& context, const UpdatingClause::Foreach& foreach) {
    check_expression(context, foreach.list);
    // The loop variable and whatever the body creates live only inside the FOREACH.
    context.scope.push_layer();
    context.scope.bind_temporary(foreach.variable);
    for (const UpdatingClause& clause : foreach.body) bind_updating_clause(context, clause);
    for (const UpdatingClause& clause : foreach.body) check_updating_clause(context, clause);
    context.scope.pop_layer();
}

}  // namespace

void check_reading_clause(ValidationContext& context, const ReadingClause& clause) {
    std::visit([&](const auto& kind) { check_clause(context, kind); }, clause.value);
}

void check_updating_clause(ValidationContext& context, const UpdatingClause& clause) {
    check_stack();
    std::visit([&](const auto& kind) { check_clause(context, kind); }, clause.value);
}

void check_duplicate_projections(ValidationContext& context,
                                 const std::vector<ProjectionItem>& items) {
    if (context.collecting()) return;
    SeenNames seen;
    for (const ProjectionItem& item : items) {
        const std::string* name = projection_name(item);
        if (!name) continue;
        WorkMeter::count();
        if (!seen.insert(*name)) {
            push_finding(context, DiagnosticCode::DuplicateProjectionName,
                         "Duplicate projection name '" + *name + "' in RETURN/WITH");
        }
    }
}

namespace {

// A SKIP or LIMIT value of one variant: a literal of another type than integer is reported,
// anything else is checked as an expression. One overload per alternative, so a new variant
// does not compile until it says which it is.
struct PaginationValue {
    ValidationContext& context;
    const Expression& expression;
    std::string_view clause;
    GroupedView* grouped;

    void not_an_integer(std::string_view got, DiagnosticCode code) const {
        std::string message(clause);
        message += " expression must be an integer, got ";
        message += got;
        push_finding(context, code, std::move(message));
    }

    template <class T>
    requires OperatorPayload<T> || QuantifierPayload<T> || SubqueryPayload<T> ||
        expr::OneOf<T, Expression::IntegerLiteral, Expression::ListLiteral, Expression::MapLiteral,
                    Expression::Variable, Expression::PropertyLookup, Expression::Subscript,
                    Expression::ListSlice, Expression::Parameter, Expression::FunctionInvocation,
                    Expression::CountStar, Expression::CaseExpression,
                    Expression::ListComprehension, Expression::Reduce, Expression::ShortestPath,
                    Expression::PatternComprehension>
    void operator()(const T&) const { check_expression(context, expression, grouped); }
    void operator()(const Expression::FloatLiteral&) const {
        not_an_integer("a float literal", DiagnosticCode::PaginationTypeFloat);
    }
    void operator()(const Expression::StringLiteral&) const {
        not_an_integer("a string literal", DiagnosticCode::PaginationTypeString);
    }
    void operator()(const Expression::BooleanLiteral&) const {
        not_an_integer("a boolean literal", DiagnosticCode::PaginationTypeBool);
    }
    void operator()(const Expression::NullLiteral&) const {
        not_an_integer("NULL", DiagnosticCode::PaginationTypeNull);
    }
};

}  // namespace

void check_pagination_expression(ValidationContext& context, const Expression& expression,
                                 std::string_view clause, GroupedView* grouped) {
    std::visit(PaginationValue{context, expression, clause, grouped}, expression.value);
}

void check_projection_body(ValidationContext& context, const ProjectionBody& body,
                           ReturnedNames* returned) {
    for (const ProjectionItem& item : body.items) check_expression(context, item.expression);
    check_duplicate_projections(context, body.items);
    if (body.order_by) {
        // The sort keys may name what the RETURN projects, which then stands for the projected
        // value, each name bound as seen before any of them.
        ProjectedNames projected = projected_names(context, body.items);
        context.scope.push_layer();
        for (std::size_t i = 0; i < projected.size(); ++i) {
            context.scope.bind_replace(projected[i].name, std::move(projected[i].list));
        }
        for (const SortItem& sort : *body.order_by) check_expression(context, sort.expression);
        context.scope.pop_layer();
    }
    if (body.skip) check_pagination_expression(context, *body.skip, "SKIP");
    if (body.limit) check_pagination_expression(context, *body.limit, "LIMIT");
    if (returned) collect_returned(context, body, *returned);
}

}  // namespace tarnwick
