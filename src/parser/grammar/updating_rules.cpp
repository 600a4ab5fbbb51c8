// Updating clauses and their items.
#include "parser/grammar/parser.h"

namespace tarnwick::grammar {

bool Parser::updating_clause() {
    // Goes through memoised with the slot kMemoUpdating. The alternatives are tried left to right,
    // and each checks the first letter of its keyword; delete_clause's 'd' covers both DETACH and
    // DELETE.
    return memoised(kMemoUpdating, Rule::updating_clause, [&] {
        return create_clause() || merge_clause() || foreach_clause() || set_clause() ||
               remove_clause() || delete_clause();
    });
}

// FOREACH "(" variable IN expression "|" updating_clause+ ")"
bool Parser::foreach_clause() {
    return normal_from(next_folded() == 'f', Rule::foreach_clause, [&] {
        // pos_ is read before FOREACH, so level receives the start of the whole clause. The body
        // recurses into updating_clause, so FOREACH can nest.
        const std::uint32_t start = pos_;
        return word("FOREACH") && sk() && lit('(') && sk() && level(start, [&] {
                   // The body needs at least one updating clause between '|' and ')'.
                   return variable() && sk() && word("IN") && sk() && expression() && sk() &&
                          lit('|') && sk() && plus([&] { return updating_clause(); }) && sk() &&
                          lit(')');
               });
    });
}

bool Parser::create_clause() {
    return normal_from(next_folded() == 'c', Rule::create_clause,
                       [&] { return word("CREATE") && sk() && pattern(); });
}

bool Parser::merge_clause() {
    return normal_from(next_folded() == 'm', Rule::merge_clause, [&] {
        // MERGE takes a single pattern_part rather than a comma list. Any number of ON MATCH and
        // ON CREATE actions may follow, in any order.
        return word("MERGE") && sk() && pattern_part() && sk() &&
               rep([&] { return on_match_or_create(); });
    });
}

// ON (MATCH set_clause / CREATE set_clause)
bool Parser::on_match_or_create() {
    return normal(Rule::on_match_or_create, [&] {
        // The keyword after ON picks the alternative, and both alternatives then require a full
        // SET clause.
        return word("ON") && sk() &&
               (attempt([&] { return word("MATCH") && sk() && set_clause(); }) ||
                attempt([&] { return word("CREATE") && sk() && set_clause(); }));
    });
}

bool Parser::set_clause() {
    return normal_from(next_folded() == 's', Rule::set_clause, [&] {
        return word("SET") && sk() && comma_list([&] { return set_item(); });
    });
}

// property_expression "=" expression / variable "=" expression /
// variable ("+=" expression / node_labels)
bool Parser::set_item() {
    return normal(Rule::set_item, [&] {
        // The alternatives are tried in order. For "n += $m", the second one reads n and fails at
        // '+', and the third reads the variable again and takes "+=". The third alternative can
        // instead end with labels, as in "n:Person".
        return attempt([&] {
                   return property_expression() && sk() && lit('=') && sk() && expression();
               }) ||
               attempt([&] { return variable() && sk() && lit('=') && sk() && expression(); }) ||
               (variable() && sk() &&
                (attempt([&] { return lit("+=") && sk() && expression(); }) || node_labels()));
    });
}

bool Parser::remove_clause() {
    return normal_from(next_folded() == 'r', Rule::remove_clause, [&] {
        return word("REMOVE") && sk() && comma_list([&] { return remove_item(); });
    });
}

// variable node_labels / property_expression
bool Parser::remove_item() {
    return normal(Rule::remove_item, [&] {
        // The labels form is tried first. "n:Temp" takes it, while "n.age" fails at node_labels
        // and falls through to property_expression.
        return attempt([&] { return variable() && sk() && node_labels(); }) ||
               property_expression();
    });
}

bool Parser::delete_clause() {
    return normal_from(next_folded() == 'd', Rule::delete_clause, [&] {
        // DETACH is optional before DELETE, which then takes one or more comma-separated
        // expressions.
        return opt([&] { return word("DETACH"); }) && sk() && word("DELETE") && sk() &&
               comma_list([&] { return expression(); });
    });
}

}  // namespace tarnwick::grammar
