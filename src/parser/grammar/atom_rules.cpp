// Atoms: the compound forms, function calls and subqueries.
#include "parser/grammar/parser.h"

namespace tarnwick::grammar {

// Ordered choice through ||: the first alternative returning true ends the atom, so the order
// settles overlaps. function_invocation comes before variable, or variable would take f in f(x)
// and leave (x) unread; reduce_expression leads because function_name accepts reserved words, so
// REDUCE( reaches its own rule first.
bool Parser::atom() {
    return normal(Rule::atom, [&] {
        // Every alternative begins at this byte; their own tests, made here.
        const char f = next_folded();
        // Both comprehensions share this guard and come after literal, so a bracket that
        // list_literal reads whole, such as [x IN xs] (a list holding one IN comparison), returns
        // from literal before either comprehension is tried.
        const bool bracket = next_is('[');
        // Four alternatives share the 'c' guard, in this order: case_expression, then COUNT {,
        // then COLLECT {, then COUNT(*); count(x) fails count_star at x and goes on to
        // function_invocation.
        return call_from(f == 'r', Rule::reduce_expression, &Parser::reduce_expression) ||
               call_from(f == 'a' || f == 's', Rule::shortest_path_call,
                         &Parser::shortest_path_call) ||
               call_from(may_begin_literal(), Rule::literal, &Parser::literal) ||
               call_from(next_is('$'), Rule::parameter, &Parser::parameter) ||
               call_from(f == 'c', Rule::case_expression, &Parser::case_expression) ||
               call_from(bracket, Rule::pattern_comprehension, &Parser::pattern_comprehension) ||
               call_from(bracket, Rule::list_comprehension, &Parser::list_comprehension) ||
               call_from(f == 'a' || f == 'n' || f == 's', Rule::quantifier_expression,
                         &Parser::quantifier_expression) ||
               call_from(f == 'e', Rule::exists_subquery, &Parser::exists_subquery) ||
               call_from(f == 'c', Rule::count_subquery, &Parser::count_subquery) ||
               call_from(f == 'c', Rule::collect_subquery, &Parser::collect_subquery) ||
               call_from(f == 'c', Rule::count_star, &Parser::count_star) ||
               function_invocation() ||
               call_from(next_starts_identifier(), Rule::variable, &Parser::variable) ||
               call_from(next_is('('), Rule::parenthesized_expr, &Parser::parenthesized_expr);
    });
}

// The last alternative of atom. start is taken before '(' so level() receives the construct's
// first byte, while only the inner expression and ')' run inside it; the other bracketed rules
// below follow the same pattern.
bool Parser::parenthesized_expr() {
    return normal_from(next_is('('), Rule::parenthesized_expr, [&] {
        const std::uint32_t start = pos_;
        return lit('(') && sk() && level(start, [&] { return expression() && sk() && lit(')'); });
    });
}

bool Parser::count_star() {
    return normal_from(next_folded() == 'c', Rule::count_star, [&] {
        return word("COUNT") && sk() && lit('(') && sk() && lit('*') && sk() && lit(')');
    });
}

// function_name "(" DISTINCT? (expression ("," expression)*)? ")"
bool Parser::function_invocation() {
    // Both argument parts are optional, so f(), f(DISTINCT x, y) and f(DISTINCT) all match; a
    // dotted prefix such as a.b.f(x) is read by function_name.
    return normal_first(
        next_starts_identifier(), Rule::function_name, Rule::function_invocation, [&] {
            const std::uint32_t start = pos_;
            return function_name() && sk() && lit('(') && sk() && level(start, [&] {
                       return opt([&] { return word("DISTINCT"); }) && sk() &&
                              opt([&] { return comma_list([&] { return expression(); }); }) &&
                              sk() && lit(')');
                   });
        });
}

// REDUCE "(" variable "=" expression "," variable IN expression "|" expression ")"
bool Parser::reduce_expression() {
    // In reduce(acc = 0, x IN xs | acc + x) the pieces are read in this order: acc, then 0, then
    // x, then xs, and last acc + x.
    return normal_from(next_folded() == 'r', Rule::reduce_expression, [&] {
        const std::uint32_t start = pos_;
        return word("REDUCE") && sk() && lit('(') && sk() && level(start, [&] {
                   return variable() && sk() && lit('=') && sk() && expression() && sk() &&
                          lit(',') && sk() && variable() && sk() && word("IN") && sk() &&
                          expression() && sk() && lit('|') && sk() && expression() && sk() &&
                          lit(')');
               });
    });
}

// CASE expression? (WHEN expression THEN expression)+ (ELSE expression)? END
bool Parser::case_expression() {
    // The opt before plus holds the subject of the form CASE x WHEN 1 THEN ...; plus requires at
    // least one WHEN ... THEN pair, ELSE is optional and END is required.
    return normal_from(next_folded() == 'c', Rule::case_expression, [&] {
        const std::uint32_t start = pos_;
        return word("CASE") && sk() && level(start, [&] {
                   return opt([&] { return expression(); }) && sk() && plus([&] {
                              return word("WHEN") && sk() && expression() && sk() && word("THEN") &&
                                     sk() && expression();
                          }) &&
                          sk() && opt([&] { return word("ELSE") && sk() && expression(); }) &&
                          sk() && word("END");
               });
    });
}

// "[" filter_expression ("|" expression)? "]"
bool Parser::list_comprehension() {
    // In [x IN xs WHERE x > 0 | x * 2], filter_expression reads x IN xs WHERE x > 0 and the
    // optional '|' part is x * 2.
    return normal_from(next_is('['), Rule::list_comprehension, [&] {
        const std::uint32_t start = pos_;
        return lit('[') && sk() && level(start, [&] {
                   return filter_expression() && sk() &&
                          opt([&] { return lit('|') && sk() && expression(); }) && sk() && lit(']');
               });
    });
}

// Shared by list_comprehension and quantifier_expression; only the WHERE part is optional.
bool Parser::filter_expression() {
    return normal(Rule::filter_expression, [&] {
        return id_in_coll() && sk() && opt([&] { return word("WHERE") && sk() && expression(); });
    });
}

bool Parser::id_in_coll() {
    return normal(Rule::id_in_coll,
                  [&] { return variable() && sk() && word("IN") && sk() && expression(); });
}

// (ALL / ANY / NONE / SINGLE) "(" filter_expression ")"
bool Parser::quantifier_expression() {
    // The guard tests the first letters of ALL, ANY, NONE and SINGLE, as in any(x IN xs WHERE x >
    // 0).
    return normal_from(next_folded() == 'a' || next_folded() == 'n' || next_folded() == 's',
                       Rule::quantifier_expression, [&] {
                           const std::uint32_t start = pos_;
                           return (word("ALL") || word("ANY") || word("NONE") || word("SINGLE")) &&
                                  sk() && lit('(') && sk() && level(start, [&] {
                                      return filter_expression() && sk() && lit(')');
                                  });
                       });
}

// "[" pattern_element (WHERE expression)? "|" expression "]"
bool Parser::pattern_comprehension() {
    // Tried before list_comprehension on the same '['. Here the '|' part is required, and what
    // precedes it is a pattern_element rather than a filter_expression.
    return normal_from(next_is('['), Rule::pattern_comprehension, [&] {
        const std::uint32_t start = pos_;
        return lit('[') && sk() && level(start, [&] {
                   return pattern_element() && sk() &&
                          opt([&] { return word("WHERE") && sk() && expression(); }) && sk() &&
                          lit('|') && sk() && expression() && sk() && lit(']');
               });
    });
}

// The braces hold a pattern, whereas count_subquery and collect_subquery hold a whole
// regular_query.
bool Parser::exists_subquery() {
    return normal_from(next_folded() == 'e', Rule::exists_subquery, [&] {
        const std::uint32_t start = pos_;
        return word("EXISTS") && sk() && lit('{') && sk() &&
               level(start, [&] { return pattern() && sk() && lit('}'); });
    });
}

bool Parser::count_subquery() {
    return normal_from(next_folded() == 'c', Rule::count_subquery, [&] {
        const std::uint32_t start = pos_;
        return word("COUNT") && sk() && lit('{') && sk() &&
               level(start, [&] { return regular_query() && sk() && lit('}'); });
    });
}

bool Parser::collect_subquery() {
    return normal_from(next_folded() == 'c', Rule::collect_subquery, [&] {
        const std::uint32_t start = pos_;
        return word("COLLECT") && sk() && lit('{') && sk() &&
               level(start, [&] { return regular_query() && sk() && lit('}'); });
    });
}

}  // namespace tarnwick::grammar
