#include "validator/expression_checks.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "util/stack_guard.h"
#include "validator/known_functions.h"
#include "validator/pattern_checks.h"
#include "validator/query_walk.h"
#include "validator/variable_binding.h"

namespace tarnwick {
namespace {

// One step of the iterative walk.
struct Task {
    enum class Op : std::uint8_t { Visit, BindTemporary, EndTemporary, PopLayer, Conceal };
    Op op;
    const Expression* expression;  // Visit
    std::string_view name;         // BindTemporary
};
using Op = Task::Op;

// The walk's work lists, kept for the whole validation so each expression reuses them; nested
// walks stack on top.
struct WalkLists {
    std::vector<Task> tasks;
    std::vector<bool> temporary_added;
    // The grouped WITH whose tail the running walks are in: the walks of a subquery there see
    // through it as the tail's own walks do, unless a grouped WITH of their own takes over.
    GroupedView* grouped = nullptr;
};

std::string arity_text(const KnownFunction& f) {
    if (!f.max_args) return "at least " + std::to_string(f.min_args);
    if (*f.max_args == f.min_args) return std::to_string(f.min_args);
    return std::to_string(f.min_args) + "-" + std::to_string(*f.max_args);
}

void check_function(ValidationContext& context, const Expression::FunctionInvocation& call) {
    if (context.collecting()) return;
    const KnownFunction* f = find_known_function(call.name);
    if (!f) {
        push_finding(context, DiagnosticCode::UnknownFunction,
                     "Unknown function " + call.name +
                         "(); if this is a user-defined function, ignore this warning");
        return;
    }
    std::size_t count = call.arguments.size();
    if (count < f->min_args || (f->max_args && count > *f->max_args)) {
        push_finding(context, DiagnosticCode::WrongArity,
                     "Function " + call.name + "() expects " + arity_text(*f) +
                         " argument(s), got " + std::to_string(count));
    }
    if (call.distinct && !f->aggregate) {
        push_finding(context, DiagnosticCode::DistinctOnNonAggregate,
                     "DISTINCT is used with non-aggregate function " + call.name +
                         "(); DISTINCT only has meaning with aggregate functions");
    }
    if (f->numeric) {
        for (const ExprBox& argument : call.arguments) {
            if (argument && argument->is<Expression::StringLiteral>()) {
                push_finding(context, DiagnosticCode::AggregateStringArg,
                             "Aggregate function " + call.name +
                                 "() received a string literal; expected a numeric expression");
            }
        }
    }
}

bool is_aggregate_call(const Expression::FunctionInvocation& call) {
    const KnownFunction* f = find_known_function(call.name);
    return f && f->aggregate;
}

// Whether a node is an aggregate by itself or holds one where the child walk does not look; one
// overload per payload, so a variant without a decision does not compile.
template <class T>
requires OperatorPayload<T> || ScalarLiteralPayload<T> || QuantifierPayload<T> ||
    expr::OneOf<T, Expression::ListLiteral, Expression::MapLiteral, Expression::Variable,
                Expression::PropertyLookup, Expression::Subscript, Expression::ListSlice,
                Expression::Parameter, Expression::CaseExpression, Expression::ListComprehension,
                Expression::Reduce>
bool aggregates_here(const T&) { return false; }
bool aggregates_here(const Expression::CountStar&) { return true; }
bool aggregates_here(const Expression::FunctionInvocation& n) { return is_aggregate_call(n); }
bool aggregates_here(const Expression::ShortestPath& n);
bool aggregates_here(const Expression::PatternComprehension& n);
// A subquery aggregates over rows of its own.
template <SubqueryPayload T>
bool aggregates_here(const T&) {
    return false;
}

bool map_aggregates(const Box<Properties>& properties) {
    if (!properties) return false;
    const auto* map = properties->map();
    if (!map) return false;
    for (const auto& entry : *map) {
        if (entry.second && aggregates_anywhere(*entry.second)) return true;
    }
    return false;
}

// In the property maps of a pattern, which nest as the text does.
bool element_aggregates(const Box<PatternElement>& element) {
    if (!element) return false;
    check_stack();
    if (map_aggregates(element->start.properties)) return true;
    for (const PatternHop& hop : element->chain) {
        if (map_aggregates(hop.relationship.properties) || map_aggregates(hop.node.properties)) {
            return true;
        }
    }
    return false;
}

bool aggregates_here(const Expression::ShortestPath& n) { return element_aggregates(n.element); }
bool aggregates_here(const Expression::PatternComprehension& n) {
    return element_aggregates(n.element);
}

// What contains_aggregate makes of one node: an aggregate, a node whose children it looks in, or
// a node that holds none without looking inside. One overload per payload, so a variant without a
// decision does not compile.
enum class AggregateSearch : std::uint8_t { Found, LookInside, Skip };

template <class T>
concept AggregateLooksInside = OperatorPayload<T> ||
    expr::OneOf<T, Expression::ListLiteral, Expression::MapLiteral, Expression::PropertyLookup,
                Expression::Subscript, Expression::CaseExpression>;
// Slices, comprehensions, quantifiers, REDUCE, patterns and subqueries hide what they hold.
template <class T>
concept AggregateSkips = ScalarLiteralPayload<T> || QuantifierPayload<T> || SubqueryPayload<T> ||
    expr::OneOf<T, Expression::Variable, Expression::Parameter, Expression::ListSlice,
                Expression::ListComprehension, Expression::Reduce, Expression::ShortestPath,
                Expression::PatternComprehension>;

template <AggregateLooksInside T>
AggregateSearch aggregate_search(const T&) {
    return AggregateSearch::LookInside;
}
template <AggregateSkips T>
AggregateSearch aggregate_search(const T&) {
    return AggregateSearch::Skip;
}
AggregateSearch aggregate_search(const Expression::CountStar&) { return AggregateSearch::Found; }
AggregateSearch aggregate_search(const Expression::FunctionInvocation& n) {
    return is_aggregate_call(n) ? AggregateSearch::Found : AggregateSearch::LookInside;
}

class Walk {
  public:
    Walk(ValidationContext& context, GroupedView* grouped)
        : context_(context),
          lists_(context.scratch<WalkLists>()),
          tasks_(lists_.tasks),
          grouped_(grouped ? grouped : lists_.grouped) {}

    void run(const Expression& root) {
        if (grouped_) grouped_->items.prepare(root, context_.scope.layer(grouped_->layer));
        GroupedView* const enclosing = std::exchange(lists_.grouped, grouped_);
        const std::size_t base = tasks_.size();
        visit_later(root);
        while (tasks_.size() > base) {
            Task task = tasks_.back();
            tasks_.pop_back();
            switch (task.op) {
                case Op::Visit:
                    visit(*task.expression);
                    break;
                case Op::BindTemporary:
                    lists_.temporary_added.push_back(context_.scope.bind_temporary(task.name));
                    break;
                case Op::EndTemporary:
                    if (lists_.temporary_added.back()) context_.scope.erase(task.name);
                    lists_.temporary_added.pop_back();
                    break;
                case Op::PopLayer:
                    context_.scope.pop_layer();
                    break;
                case Op::Conceal:
                    --context_.scope.layer(grouped_->layer).opened;
                    break;
            }
        }
        lists_.grouped = enclosing;
        if (grouped_) grouped_->items.release();
    }

  private:
    // Tasks run last-pushed first, so constructs push their steps in reverse.
    void visit_later(const Expression& e) { tasks_.push_back({Op::Visit, &e, {}}); }
    void visit_later(const ExprBox& box) {
        if (box) visit_later(*box);
    }
    void later(Op op, std::string_view name = {}) { tasks_.push_back({op, nullptr, name}); }

    // With `variable` bound temporarily: the given parts, in order.
    void scoped_later(std::string_view variable, const ExprBox& first, const ExprBox& second) {
        later(Op::EndTemporary, variable);
        visit_later(second);
        visit_later(first);
        later(Op::BindTemporary, variable);
    }

    // The children of payload `n`, in source order.
    template <class T>
    void children_later(const T& n) {
        const std::size_t first = tasks_.size();
        auto push = [this](const ExprBox& box) { visit_later(*box); };
        expr::for_each_payload_child_box(n, push);
        std::reverse(tasks_.begin() + static_cast<std::ptrdiff_t>(first), tasks_.end());
    }

    // A subquery in an expression records no names for an enclosing CALL: none is handed down.
    void check_subquery(const RegularQuery& query) { check_query(context_, query); }

    // Inside a sub-expression equal to one of the WITH's items, what the WITH hid shows again
    // until the node's children are done.
    void open_grouped(const Expression& e) {
        ScopeLayer& layer = context_.scope.layer(grouped_->layer);
        if (layer.opened > 0 || !(grouped_->items.matches(e) || reads_key_of_item(e))) return;
        ++layer.opened;
        later(Op::Conceal);
    }

    // A key read through a variable is tested at the lookup, before the variable is visited, so
    // a variable equal to an item must show what the WITH hid from its lookup on; the lookup's
    // only child is the variable, so nothing else shows.
    bool reads_key_of_item(const Expression& e) const {
        const auto* lookup = e.get_if<Expression::PropertyLookup>();
        return lookup && lookup->object && lookup->object->is<Expression::Variable>() &&
               grouped_->items.matches(*lookup->object);
    }

    void visit(const Expression& e) {
        if (grouped_) open_grouped(e);
        std::visit([this](const auto& n) { visit_node(n); }, e.value);
    }

    // One visit_node per payload, so a variant without one does not compile.
    // These check nothing of their own: their children, in order.
    template <class T>
    requires OperatorPayload<T> || ScalarLiteralPayload<T> ||
        expr::OneOf<T, Expression::ListLiteral, Expression::Parameter, Expression::Subscript,
                    Expression::ListSlice, Expression::CountStar, Expression::CaseExpression>
    void visit_node(const T& n) { children_later(n); }

    // The values a repeated key dropped are no part of the map: only a collecting walk lists
    // the names they hold.
    void visit_node(const Expression::MapLiteral& n) {
        if (context_.collecting() && n.dropped) {
            for (const ExprBox& value : *n.dropped) visit_later(value);
        }
        children_later(n);
    }

    template <class Tag>
    void visit_node(const expr::QuantifierOp<Tag>& n) {
        scoped_later(n.variable, n.where_clause, ExprBox());
        visit_later(n.list);
    }
    void visit_node(const Expression::Variable& n) {
        if (!context_.scope.contains(n.name)) push_unbound_variable(context_, n.name);
    }
    void visit_node(const Expression::PropertyLookup& n) {
        const auto* variable = n.object ? n.object->get_if<Expression::Variable>() : nullptr;
        if (variable) {
            const NameAt key = name_at(n.key);
            check_property_on_variable(context_, variable->name, {&key, 1});
        } else {
            note_place(context_, NameRole::Key, n.key);  // read through no binding: its own place
        }
        visit_later(n.object);
    }
    void visit_node(const Expression::FunctionInvocation& n) {
        check_function(context_, n);
        children_later(n);
    }
    void visit_node(const Expression::ListComprehension& n) {
        scoped_later(n.variable, n.where_clause, n.projection);
        visit_later(n.list);
    }
    void visit_node(const Expression::Reduce& n) {
        // Both names bound around the step; ended in the reverse order of binding.
        later(Op::EndTemporary, n.accumulator);
        later(Op::EndTemporary, n.variable);
        visit_later(n.expression);
        later(Op::BindTemporary, n.variable);
        later(Op::BindTemporary, n.accumulator);
        visit_later(n.list);
        visit_later(n.init);
    }
    void visit_node(const Expression::ShortestPath& n) {
        if (n.element) check_pattern_element(context_, *n.element);
    }
    void visit_node(const Expression::PatternComprehension& n) {
        context_.scope.push_layer();
        later(Op::PopLayer);
        visit_later(n.projection);
        visit_later(n.where_clause);
        if (n.element) {
            bind_element(context_, *n.element);
            check_pattern_element(context_, *n.element);
        }
    }
    void visit_node(const Expression::ExistsSubquery& n) {
        context_.scope.push_layer();
        bind_pattern(context_, n.pattern);
        for (const PatternPart& part : n.pattern) check_pattern_element(context_, part.element);
        context_.scope.pop_layer();
    }
    void visit_node(const Expression::CountSubquery& n) {
        if (n.query) check_subquery(*n.query);
    }
    void visit_node(const Expression::CollectSubquery& n) {
        if (n.query) check_subquery(*n.query);
    }

    ValidationContext& context_;
    WalkLists& lists_;
    std::vector<Task>& tasks_;
    GroupedView* grouped_;
};

}  // namespace

void check_expression(ValidationContext& context, const Expression& expression,
                      GroupedView* grouped) {
    check_stack();
    Walk(context, grouped).run(expression);
}

const BoundList* bound_list_of(ValidationContext& context, const Expression& expression) {
    const auto* variable = expression.get_if<Expression::Variable>();
    if (!variable) return nullptr;
    if (const BoundList* list = context.scope.find(variable->name)) return list;
    // Hidden by a grouped WITH whose tail holds this subquery: shown when it equals an item.
    GroupedView* grouped = context.scratch<WalkLists>().grouped;
    if (!grouped || !grouped->items.equals_item(expression)) return nullptr;
    ScopeLayer& layer = context.scope.layer(grouped->layer);
    ++layer.opened;
    const BoundList* list = context.scope.find(variable->name);
    --layer.opened;
    return list;
}

bool contains_aggregate(const Expression& expression) {
    struct Finder {
        bool found = false;
        bool enter(const Expression& e) {
            if (found) return false;
            const AggregateSearch step =
                std::visit([](const auto& n) { return aggregate_search(n); }, e.value);
            found = step == AggregateSearch::Found;
            return step == AggregateSearch::LookInside;
        }
    } finder;
    walk_expression(expression, finder);
    return finder.found;
}

bool aggregates_anywhere(const Expression& expression) {
    struct Finder {
        bool found = false;
        bool enter(const Expression& e) {
            if (!found) {
                found = std::visit([](const auto& n) { return aggregates_here(n); }, e.value);
            }
            return !found;
        }
    } finder;
    walk_expression(expression, finder);
    return finder.found;
}

}  // namespace tarnwick
