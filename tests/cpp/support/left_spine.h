// The left spine of an expression: the chain of nodes through which one precedence level
// continues, as the left fold builds it. Tests read a chain's shape through it.
#pragma once

#include <variant>
#include <vector>

#include "parser/syntax/ast.h"

namespace tarnwick::testing {

// The sub-expression through which a chain of one level continues: the left operand of a
// two-operand operator, the operand of NOT, IS [NOT] NULL and unary minus, the object of a
// property lookup, the list of a subscript or slice. One overload per payload, so a variant
// without a decision does not compile.
template <class T>
requires is_binary_op_v<T>
const Expression* spine_child_of(const T& n) { return n.left.get(); }
template <class T>
requires is_unary_op_v<T>
const Expression* spine_child_of(const T& n) { return n.operand.get(); }
inline const Expression* spine_child_of(const Expression::PropertyLookup& n) {
    return n.object.get();
}
template <class T>
requires expr::OneOf<T, Expression::Subscript, Expression::ListSlice>
const Expression* spine_child_of(const T& n) { return n.list.get(); }
// Null for these: a chain ends at them.
template <class T>
requires ScalarLiteralPayload<T> || QuantifierPayload<T> || SubqueryPayload<T> ||
    expr::OneOf<T, Expression::ListLiteral, Expression::MapLiteral, Expression::Variable,
                Expression::Parameter, Expression::FunctionInvocation, Expression::CountStar,
                Expression::CaseExpression, Expression::ListComprehension, Expression::Reduce,
                Expression::ShortestPath, Expression::PatternComprehension>
const Expression* spine_child_of(const T&) { return nullptr; }

inline const Expression* spine_child(const Expression& e) {
    return std::visit([](const auto& n) { return spine_child_of(n); }, e.value);
}

// `e`, then its spine child, then that one's, down to the first node without one.
inline std::vector<const Expression*> left_spine(const Expression& e) {
    std::vector<const Expression*> out;
    for (const Expression* at = &e; at != nullptr; at = spine_child(*at)) out.push_back(at);
    return out;
}

}  // namespace tarnwick::testing
