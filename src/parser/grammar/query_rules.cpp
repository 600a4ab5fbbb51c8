// Statements, queries, reading clauses and procedure calls.
#include "parser/grammar/parser.h"

namespace tarnwick::grammar {

bool Parser::statement() {
    // standalone_call is tried only when regular_query returns false. reading_clause already
    // accepts "CALL name(...)" through in_query_call, so a call at the head of a statement is
    // first offered to regular_query.
    return normal(Rule::statement, [&] { return regular_query() || standalone_call(); });
}

bool Parser::regular_query() {
    // After the first single query, rep takes the UNION parts in turn, and each union_clause reads
    // its own single_query.
    return normal(Rule::regular_query,
                  [&] { return single_query() && sk() && rep([&] { return union_clause(); }); });
}

bool Parser::union_clause() {
    return normal_from(next_folded() == 'u', Rule::union_clause, [&] {
        // The optional ALL follows UNION. Each branch after UNION is a full single_query, which
        // may be multi-part.
        return word("UNION") && sk() && opt([&] { return word("ALL"); }) && sk() && single_query();
    });
}

bool Parser::single_query() {
    // multi_part_query comes first because it needs at least one WITH. single_part_query would
    // accept just the clauses before a WITH, such as "MATCH (n)" out of "MATCH (n) WITH n RETURN
    // n", and || would then never try the multi-part form.
    return normal(Rule::single_query, [&] { return multi_part_query() || single_part_query(); });
}

// reading_clause+ updating_clause* return_clause? / updating_clause+ return_clause? /
// return_clause
bool Parser::single_part_query() {
    return normal(Rule::single_part_query, [&] {
        // The three alternatives are tried in order: reads first, then writes alone, then a lone
        // RETURN. with_clause appears in none of them, so a query containing WITH must be read by
        // multi_part_query.
        return attempt([&] {
                   return plus([&] { return reading_clause(); }) && sk() &&
                          rep([&] { return updating_clause(); }) && sk() &&
                          opt([&] { return return_clause(); });
               }) ||
               attempt([&] {
                   return plus([&] { return updating_clause(); }) && sk() &&
                          opt([&] { return return_clause(); });
               }) ||
               return_clause();
    });
}

// (reading_clause* updating_clause* with_clause)+ reading_clause* updating_clause* return_clause?
bool Parser::multi_part_query() {
    return normal(Rule::multi_part_query, [&] {
        // This lambda serves every part and also the tail after the last WITH. Reads come strictly
        // before writes, and either list may be empty.
        auto reading_then_updating = [&] {
            return rep([&] { return reading_clause(); }) && sk() &&
                   rep([&] { return updating_clause(); });
        };
        // plus requires at least one WITH part. "MATCH (a) WITH a MATCH (b) WITH b RETURN b" has
        // two parts and the tail "RETURN b".
        return plus([&] { return reading_then_updating() && sk() && with_clause(); }) && sk() &&
               reading_then_updating() && sk() && opt([&] { return return_clause(); });
    });
}

bool Parser::reading_clause() {
    // Unlike the rules around it, reading_clause goes through memoised with the slot kMemoReading.
    // call_subquery, which needs '{' after CALL, is offered before in_query_call.
    return memoised(kMemoReading, Rule::reading_clause, [&] {
        return match_clause() || unwind_clause() || call_subquery() || in_query_call();
    });
}

bool Parser::call_subquery() {
    return normal_from(next_folded() == 'c', Rule::call_subquery, [&] {
        // pos_ is read before "CALL", so level receives the start of the whole subquery. The inner
        // regular_query may itself hold another CALL { ... }, which nests through level again.
        const std::uint32_t start = pos_;
        return word("CALL") && sk() && lit('{') && sk() &&
               level(start, [&] { return regular_query() && sk() && lit('}'); });
    });
}

bool Parser::match_clause() {
    // The check letters 'o' and 'm' are the first letters of OPTIONAL and MATCH, either of which
    // can begin the clause.
    return normal_from(next_folded() == 'o' || next_folded() == 'm', Rule::match_clause, [&] {
        return opt([&] { return word("OPTIONAL"); }) && sk() && word("MATCH") && sk() &&
               pattern() && sk() && opt([&] { return where_clause(); });
    });
}

bool Parser::unwind_clause() {
    return normal_from(next_folded() == 'u', Rule::unwind_clause, [&] {
        // AS and its variable are required, as in "UNWIND [1, 2] AS x".
        return word("UNWIND") && sk() && expression() && sk() && word("AS") && sk() && variable();
    });
}

bool Parser::in_query_call() {
    return normal_from(next_folded() == 'c', Rule::in_query_call, [&] {
        // YIELD is optional, but when it is present yield_items must follow.
        return word("CALL") && sk() && explicit_procedure_invocation() && sk() &&
               opt([&] { return word("YIELD") && sk() && yield_items(); });
    });
}

bool Parser::standalone_call() {
    return normal(Rule::standalone_call, [&] {
        // This has the same shape as in_query_call, but it goes through normal with no
        // first-character check.
        return word("CALL") && sk() && explicit_procedure_invocation() && sk() &&
               opt([&] { return word("YIELD") && sk() && yield_items(); });
    });
}

// procedure_name "(" (expression ("," expression)*)? ")"
bool Parser::explicit_procedure_invocation() {
    return normal(Rule::explicit_procedure_invocation, [&] {
        // start is taken before procedure_name, so level covers the name and its parenthesised
        // arguments.
        const std::uint32_t start = pos_;
        return procedure_name() && sk() && lit('(') && sk() && level(start, [&] {
                   // The argument list as a whole is optional, so "name()" has zero arguments.
                   // Otherwise comma_list reads expressions until ')'.
                   return opt([&] { return comma_list([&] { return expression(); }); }) && sk() &&
                          lit(')');
               });
    });
}

bool Parser::yield_items() {
    return normal(Rule::yield_items, [&] { return comma_list([&] { return yield_item(); }); });
}

// (procedure_result_field AS)? variable
bool Parser::yield_item() {
    return normal(Rule::yield_item, [&] {
        // The field and its AS form one optional unit, giving either "x" or "f AS x".
        return opt([&] { return procedure_result_field() && sk() && word("AS"); }) && sk() &&
               variable();
    });
}

bool Parser::with_clause() {
    return normal_from(next_folded() == 'w', Rule::with_clause, [&] {
        // WITH shares return_body with RETURN and adds an optional WHERE after it.
        return word("WITH") && sk() && opt([&] { return word("DISTINCT"); }) && sk() &&
               return_body() && sk() && opt([&] { return where_clause(); });
    });
}

bool Parser::return_clause() {
    return normal_from(next_folded() == 'r', Rule::return_clause, [&] {
        return word("RETURN") && sk() && opt([&] { return word("DISTINCT"); }) && sk() &&
               return_body();
    });
}

bool Parser::return_body() {
    return normal(Rule::return_body, [&] {
        // The order is fixed: items, then ORDER BY, SKIP and LIMIT, each optional. "SKIP 1 ORDER
        // BY x" does not fit this sequence.
        return return_items() && sk() && opt([&] { return order_clause(); }) && sk() &&
               opt([&] { return skip_clause(); }) && sk() && opt([&] { return limit_clause(); });
    });
}

// "*" / return_item ("," return_item)*
bool Parser::return_items() {
    // '*' is tried first and stands alone, so this rule has no form such as "*, x".
    return normal(Rule::return_items,
                  [&] { return lit('*') || (comma_list([&] { return return_item(); })); });
}

bool Parser::return_item() {
    return normal(Rule::return_item, [&] {
        return expression() && sk() && opt([&] { return word("AS") && sk() && variable(); });
    });
}

bool Parser::order_clause() {
    return normal_from(next_folded() == 'o', Rule::order_clause, [&] {
        // ORDER and BY are both required, followed by comma-separated sort items.
        return word("ORDER") && sk() && word("BY") && sk() &&
               comma_list([&] { return sort_item(); });
    });
}

bool Parser::sort_item() {
    return normal(Rule::sort_item, [&] {
        return expression() && sk() && opt([&] {
                   // The longer spellings are listed before "ASC" and "DESC", which are their
                   // prefixes.
                   return word("ASCENDING") || word("ASC") || word("DESCENDING") || word("DESC");
               });
    });
}

bool Parser::skip_clause() {
    return normal_from(next_folded() == 's', Rule::skip_clause,
                       [&] { return word("SKIP") && sk() && expression(); });
}

bool Parser::limit_clause() {
    return normal_from(next_folded() == 'l', Rule::limit_clause,
                       [&] { return word("LIMIT") && sk() && expression(); });
}

bool Parser::where_clause() {
    // where_clause uses the same 'w' check as with_clause, and WHERE takes a single expression.
    return normal_from(next_folded() == 'w', Rule::where_clause,
                       [&] { return word("WHERE") && sk() && expression(); });
}

}  // namespace tarnwick::grammar
