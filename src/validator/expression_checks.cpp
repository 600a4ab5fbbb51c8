#include "validator/expression_checks.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "util/stack_guard.h"
#include "validator/binding.h"
#include "validator/known_functions.h"
#include "validator/name_sites.h"
#include "validator/pattern_checks.h"
#include "validator/query_walk.h"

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
};

bool is_numeric_aggregate(std::string_view lower_name) {
    for (std::string_view name :
         {"sum", "avg", "stdev", "stdevp", "percentilecont", "percentiledisc"}) {
        if (name == lower_name) return true;
    }
    return false;
}

std::string arity_text(const KnownFunction& f) {
    if (!f.max_args) return "at least " + std::to_string(f.min_args);
    if (*f.max_args == f.min_args) return std::to_string(f.min_args);
    return std::to_string(f.min_args) + "-" + std::to_string(*f.max_args);
}

void check_function(ValidationContext& context, const Expression::FunctionInvocation& call) {
    const KnownFunction* f = find_known_function(call.name);
    if (!f) {
        push_warning(context, DiagnosticCode::UnknownFunction,
                     "Unknown function " + call.name +
                         "(); if this is a user-defined function, ignore this warning");
        return;
    }
    std::size_t count = call.arguments.size();
    if (count < f->min_args || (f->max_args && count > *f->max_args)) {
        push_error(context, DiagnosticCode::WrongArity,
                   "Function " + call.name + "() expects " + arity_text(*f) + " argument(s), got " +
                       std::to_string(count));
    }
    if (call.distinct && !f->aggregate) {
        push_warning(context, DiagnosticCode::DistinctOnNonAggregate,
                     "DISTINCT is used with non-aggregate function " + call.name +
                         "(); DISTINCT only has meaning with aggregate functions");
    }
    if (is_numeric_aggregate(f->name)) {
        for (const ExprBox& argument : call.arguments) {
            if (argument && argument->is<Expression::StringLiteral>()) {
                push_error(context, DiagnosticCode::AggregateStringArg,
                           "Aggregate function " + call.name +
                               "() received a string literal; expected a numeric expression");
            }
        }
    }
}

class Walk {
  public:
    Walk(ValidationContext& context, GroupedView* grouped)
        : context_(context),
          lists_(context.scratch<WalkLists>()),
          tasks_(lists_.tasks),
          grouped_(grouped) {}

    void run(const Expression& root) {
        if (grouped_) grouped_->items.prepare(root, context_.scope.layer(grouped_->layer));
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

    // Inside a sub-expression equal to one of the WITH's items, what the WITH hid shows again
    // until the node's children are done.
    void open_grouped(const Expression& e) {
        ScopeLayer& layer = context_.scope.layer(grouped_->layer);
        if (layer.opened > 0 || !grouped_->items.matches(e)) return;
        ++layer.opened;
        later(Op::Conceal);
    }

    void visit(const Expression& e) {
        if (grouped_) open_grouped(e);
        std::visit([this](const auto& n) { visit_node(n); }, e.value);
    }

    template <class T>
    void visit_node(const T& n) {
        if constexpr (is_binary_op_v<T>) {
            visit_later(n.right);
            visit_later(n.left);
        } else if constexpr (is_unary_op_v<T>) {
            visit_later(n.operand);
        } else if constexpr (is_quantifier_v<T>) {
            scoped_later(n.variable, n.where_clause, ExprBox());
            visit_later(n.list);
        } else if constexpr (std::is_same_v<T, Expression::ListLiteral>) {
            for (auto it = n.elements.rbegin(); it != n.elements.rend(); ++it) visit_later(*it);
        } else if constexpr (std::is_same_v<T, Expression::MapLiteral>) {
            const std::size_t first = tasks_.size();
            for (const auto& entry : n.entries) visit_later(entry.second);
            std::reverse(tasks_.begin() + static_cast<std::ptrdiff_t>(first), tasks_.end());
        } else if constexpr (std::is_same_v<T, Expression::Variable>) {
            if (!context_.scope.contains(n.name)) {
                push_error(context_, DiagnosticCode::UnboundVariable,
                           "Variable '" + n.name + "' is not bound in this scope");
            }
        } else if constexpr (std::is_same_v<T, Expression::PropertyLookup>) {
            if (n.object) {
                if (const auto* variable = n.object->template get_if<Expression::Variable>()) {
                    const NameAt key = lookup_key_at(n);
                    check_property_on_variable(context_, variable->name, {&key, 1});
                }
            }
            visit_later(n.object);
        } else if constexpr (std::is_same_v<T, Expression::Subscript>) {
            visit_later(n.index);
            visit_later(n.list);
        } else if constexpr (std::is_same_v<T, Expression::ListSlice>) {
            visit_later(n.to);
            visit_later(n.from);
            visit_later(n.list);
        } else if constexpr (std::is_same_v<T, Expression::FunctionInvocation>) {
            check_function(context_, n);
            for (auto it = n.arguments.rbegin(); it != n.arguments.rend(); ++it) visit_later(*it);
        } else if constexpr (std::is_same_v<T, Expression::CaseExpression>) {
            visit_later(n.else_expression);
            for (auto it = n.alternatives.rbegin(); it != n.alternatives.rend(); ++it) {
                visit_later(it->then);
                visit_later(it->when);
            }
            visit_later(n.operand);
        } else if constexpr (std::is_same_v<T, Expression::ListComprehension>) {
            scoped_later(n.variable, n.where_clause, n.projection);
            visit_later(n.list);
        } else if constexpr (std::is_same_v<T, Expression::Reduce>) {
            // Both names bound around the step; ended in the reverse order of binding.
            later(Op::EndTemporary, n.accumulator);
            later(Op::EndTemporary, n.variable);
            visit_later(n.expression);
            later(Op::BindTemporary, n.variable);
            later(Op::BindTemporary, n.accumulator);
            visit_later(n.list);
            visit_later(n.init);
        } else if constexpr (std::is_same_v<T, Expression::ShortestPath>) {
            if (n.element) check_pattern_element(context_, *n.element);
        } else if constexpr (std::is_same_v<T, Expression::PatternComprehension>) {
            context_.scope.push_layer();
            later(Op::PopLayer);
            visit_later(n.projection);
            visit_later(n.where_clause);
            if (n.element) {
                bind_element(context_.scope, *n.element);
                check_pattern_element(context_, *n.element);
            }
        } else if constexpr (std::is_same_v<T, Expression::ExistsSubquery>) {
            context_.scope.push_layer();
            bind_pattern(context_.scope, n.pattern);
            for (const PatternPart& part : n.pattern) check_pattern_element(context_, part.element);
            context_.scope.pop_layer();
        } else if constexpr (std::is_same_v<T, Expression::CountSubquery> ||
                             std::is_same_v<T, Expression::CollectSubquery>) {
            if (n.query) check_query(context_, *n.query);
        }
        // Literals, parameters and count(*) check nothing.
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

bool contains_aggregate(const Expression& expression) {
    std::vector<const Expression*> work{&expression};
    auto push = [&work](const ExprBox& box) {
        if (box) work.push_back(box.get());
    };
    while (!work.empty()) {
        const Expression* e = work.back();
        work.pop_back();
        bool found = std::visit(
            [&](const auto& n) {
                using T = std::remove_cvref_t<decltype(n)>;
                if constexpr (std::is_same_v<T, Expression::CountStar>) {
                    return true;
                } else if constexpr (std::is_same_v<T, Expression::FunctionInvocation>) {
                    const KnownFunction* f = find_known_function(n.name);
                    if (f && f->aggregate) return true;
                    for (const ExprBox& argument : n.arguments) push(argument);
                } else if constexpr (is_binary_op_v<T>) {
                    push(n.right);
                    push(n.left);
                } else if constexpr (is_unary_op_v<T>) {
                    push(n.operand);
                } else if constexpr (std::is_same_v<T, Expression::ListLiteral>) {
                    for (const ExprBox& element : n.elements) push(element);
                } else if constexpr (std::is_same_v<T, Expression::MapLiteral>) {
                    for (const auto& entry : n.entries) push(entry.second);
                } else if constexpr (std::is_same_v<T, Expression::PropertyLookup>) {
                    push(n.object);
                } else if constexpr (std::is_same_v<T, Expression::Subscript>) {
                    push(n.index);
                    push(n.list);
                } else if constexpr (std::is_same_v<T, Expression::CaseExpression>) {
                    push(n.operand);
                    for (const auto& alternative : n.alternatives) {
                        push(alternative.when);
                        push(alternative.then);
                    }
                    push(n.else_expression);
                }
                return false;
            },
            e->value);
        if (found) return true;
    }
    return false;
}

}  // namespace tarnwick
