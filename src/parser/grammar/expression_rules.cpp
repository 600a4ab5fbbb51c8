// The expression ladder, postfix operators and property expressions.
#include "parser/grammar/parser.h"

namespace tarnwick::grammar {

// Memoised under kMemoExpression. Several alternatives restart an expression at the same byte, for
// example subscript_op and list_slice_op after one '[', or the bracket rules of atom.
bool Parser::expression() {
    return memoised(kMemoExpression, Rule::expression, [&] { return or_expr(); });
}

// This is the lowest rung, and each rule below reads operands of the next tighter rung. So in a OR
// b AND c, the part b AND c is grouped inside a single xor_expr operand.
bool Parser::or_expr() {
    return normal(Rule::or_expr, [&] {
        return xor_expr() && sk() && rep([&] {
                   return call_from(next_folded() == 'o', Rule::or_kw, &Parser::or_kw) && sk() &&
                          xor_expr();
               });
    });
}

bool Parser::xor_expr() {
    return normal(Rule::xor_expr, [&] {
        return and_expr() && sk() && rep([&] {
                   return call_from(next_folded() == 'x', Rule::xor_kw, &Parser::xor_kw) && sk() &&
                          and_expr();
               });
    });
}

bool Parser::and_expr() {
    return normal(Rule::and_expr, [&] {
        return not_expr() && sk() && rep([&] {
                   return call_from(next_folded() == 'a', Rule::and_kw, &Parser::and_kw) && sk() &&
                          not_expr();
               });
    });
}

// NOT binds looser than comparison, so NOT a = b negates the whole comparison, and rep lets NOT
// NOT x through.
bool Parser::not_expr() {
    return normal(Rule::not_expr, [&] {
        return rep([&] {
                   return call_from(next_folded() == 'n', Rule::not_kw, &Parser::not_kw);
               }) &&
               sk() && comparison_expr();
    });
}

// rep accepts chains such as a < b < c as one flat comparison_expr.
bool Parser::comparison_expr() {
    return normal(Rule::comparison_expr, [&] {
        return add_sub_expr() && sk() && rep([&] {
                   return call_from(may_begin_comparison_op(), Rule::comparison_op,
                                    &Parser::comparison_op) &&
                          sk() && add_sub_expr();
               });
    });
}

// "<=" / ">=" / "<>" / "<" / ">" / "=~" / "=" / IN B / STARTS WITH B / ENDS WITH B /
// CONTAINS B
bool Parser::comparison_op() {
    // Signs are tried longest first: with '<' ahead of '<=', a <= b would stop after '<' and leave
    // '=' in front of the right operand. The same holds for "<>" and "=~"; the word operators each
    // end in boundary().
    return normal_from(may_begin_comparison_op(), Rule::comparison_op, [&] {
        return lit("<=") || lit(">=") || lit("<>") || lit('<') || lit('>') || lit("=~") ||
               lit('=') || attempt([&] { return word("IN") && boundary(); }) ||
               attempt([&] { return word("STARTS") && sk() && word("WITH") && boundary(); }) ||
               attempt([&] { return word("ENDS") && sk() && word("WITH") && boundary(); }) ||
               attempt([&] { return word("CONTAINS") && boundary(); });
    });
}

bool Parser::add_sub_expr() {
    return normal(Rule::add_sub_expr, [&] {
        return mul_div_expr() && sk() &&
               rep([&] { return (lit('+') || lit('-')) && sk() && mul_div_expr(); });
    });
}

bool Parser::mul_div_expr() {
    return normal(Rule::mul_div_expr, [&] {
        return mod_expr() && sk() &&
               rep([&] { return (lit('*') || lit('/')) && sk() && mod_expr(); });
    });
}

// '%' has its own rung, tighter than '*' and '/', so a * b % c groups b % c.
bool Parser::mod_expr() {
    return normal(Rule::mod_expr, [&] {
        return power_expr() && sk() && rep([&] { return lit('%') && sk() && power_expr(); });
    });
}

bool Parser::power_expr() {
    return normal(Rule::power_expr, [&] {
        return unary_expr() && sk() && rep([&] { return lit('^') && sk() && unary_expr(); });
    });
}

// Unary minus sits below '^', so in -2^2 the left operand of '^' is -2. opt allows one '-' only,
// and no atom begins with '-', so --x fails.
bool Parser::unary_expr() {
    return normal(Rule::unary_expr,
                  [&] { return opt([&] { return lit('-'); }) && sk() && postfix_expr(); });
}

// Postfix operators repeat, so n.a.b[0] applies a lookup, a lookup and then a subscript, in that
// order.
bool Parser::postfix_expr() {
    return normal(Rule::postfix_expr, [&] {
        return atom() && sk() && rep([&] {
                   return call_from(may_begin_postfix_op(), Rule::postfix_op, &Parser::postfix_op);
               });
    });
}

// subscript_op is tried before list_slice_op on the same '['. The slice, whose bounds are both
// optional, is reached only when the subscript fails, as in xs[..2].
bool Parser::postfix_op() {
    return normal_from(may_begin_postfix_op(), Rule::postfix_op, [&] {
        const bool bracket = next_is('[');
        return call_from(next_folded() == 'i', Rule::null_check_op, &Parser::null_check_op) ||
               call_from(next_is('.'), Rule::property_lookup, &Parser::property_lookup) ||
               call_from(bracket, Rule::subscript_op, &Parser::subscript_op) ||
               call_from(bracket, Rule::list_slice_op, &Parser::list_slice_op);
    });
}

bool Parser::property_lookup() {
    return normal_from(next_is('.'), Rule::property_lookup,
                       [&] { return lit('.') && sk() && property_key_name(); });
}

bool Parser::subscript_op() {
    return normal_from(next_is('['), Rule::subscript_op, [&] {
        const std::uint32_t start = pos_;
        return lit('[') && sk() && level(start, [&] { return expression() && sk() && lit(']'); });
    });
}

// "[" expression? ".." expression? "]"
bool Parser::list_slice_op() {
    return normal_from(next_is('['), Rule::list_slice_op, [&] {
        const std::uint32_t start = pos_;
        return lit('[') && sk() && level(start, [&] {
                   return opt([&] { return expression(); }) && sk() && lit("..") && sk() &&
                          opt([&] { return expression(); }) && sk() && lit(']');
               });
    });
}

// Needs a variable and at least one lookup, as in n.name.
bool Parser::property_expression() {
    return normal(Rule::property_expression,
                  [&] { return variable() && sk() && plus([&] { return property_lookup(); }); });
}

}  // namespace tarnwick::grammar
