// The parse entry: runs a start rule over the text with a fresh parser state.
#include "parser/grammar/parse.h"

#include <limits>

#include "parser/grammar/parser.h"
#include "parser/grammar/syntax_error.h"

namespace tarnwick {

namespace grammar {

namespace {
using RuleFunction = bool (Parser::*)();

// Indexed by Rule value.
constexpr RuleFunction kRuleFunctions[kRuleCount] = {
    &Parser::EOI,
    &Parser::WHITESPACE,
    &Parser::COMMENT,
    &Parser::cypher,
    &Parser::statement,
    &Parser::regular_query,
    &Parser::union_clause,
    &Parser::single_query,
    &Parser::single_part_query,
    &Parser::multi_part_query,
    &Parser::reading_clause,
    &Parser::call_subquery,
    &Parser::match_clause,
    &Parser::unwind_clause,
    &Parser::in_query_call,
    &Parser::standalone_call,
    &Parser::explicit_procedure_invocation,
    &Parser::procedure_name,
    &Parser::yield_items,
    &Parser::yield_item,
    &Parser::procedure_result_field,
    &Parser::updating_clause,
    &Parser::foreach_clause,
    &Parser::create_clause,
    &Parser::merge_clause,
    &Parser::on_match_or_create,
    &Parser::set_clause,
    &Parser::set_item,
    &Parser::remove_clause,
    &Parser::remove_item,
    &Parser::delete_clause,
    &Parser::with_clause,
    &Parser::return_clause,
    &Parser::return_body,
    &Parser::return_items,
    &Parser::return_item,
    &Parser::order_clause,
    &Parser::sort_item,
    &Parser::skip_clause,
    &Parser::limit_clause,
    &Parser::where_clause,
    &Parser::pattern,
    &Parser::pattern_part,
    &Parser::pattern_element,
    &Parser::node_pattern,
    &Parser::node_labels,
    &Parser::label_name,
    &Parser::relationship_pattern,
    &Parser::left_arrow,
    &Parser::right_arrow,
    &Parser::rel_types,
    &Parser::rel_type_name,
    &Parser::range_literal,
    &Parser::properties,
    &Parser::expression,
    &Parser::or_kw,
    &Parser::xor_kw,
    &Parser::and_kw,
    &Parser::not_kw,
    &Parser::or_expr,
    &Parser::xor_expr,
    &Parser::and_expr,
    &Parser::not_expr,
    &Parser::comparison_expr,
    &Parser::comparison_op,
    &Parser::add_sub_expr,
    &Parser::mul_div_expr,
    &Parser::mod_expr,
    &Parser::power_expr,
    &Parser::unary_expr,
    &Parser::postfix_expr,
    &Parser::null_check_op,
    &Parser::postfix_op,
    &Parser::property_lookup,
    &Parser::subscript_op,
    &Parser::list_slice_op,
    &Parser::atom,
    &Parser::parenthesized_expr,
    &Parser::count_star,
    &Parser::function_invocation,
    &Parser::function_name,
    &Parser::namespace_,
    &Parser::reduce_expression,
    &Parser::shortest_path_call,
    &Parser::case_expression,
    &Parser::list_comprehension,
    &Parser::filter_expression,
    &Parser::id_in_coll,
    &Parser::quantifier_expression,
    &Parser::exists_subquery,
    &Parser::pattern_comprehension,
    &Parser::count_subquery,
    &Parser::collect_subquery,
    &Parser::literal,
    &Parser::integer_literal,
    &Parser::float_literal,
    &Parser::string_literal,
    &Parser::boolean_literal,
    &Parser::null_literal,
    &Parser::list_literal,
    &Parser::map_literal,
    &Parser::property_key_value_pair,
    &Parser::property_key_name,
    &Parser::property_expression,
    &Parser::parameter,
    &Parser::variable,
    &Parser::identifier,
    &Parser::backtick_identifier,
    &Parser::keyword,
};
}  // namespace

bool Parser::run(Rule start) { return (this->*kRuleFunctions[static_cast<int>(start)])(); }

}  // namespace grammar

ParseOutcome parse_cypher(Rule start, std::string_view query) {
    return parse_cypher(start, query, nullptr);
}

namespace {
// Typical queries are a few hundred bytes; past this the buffers go back at
// once, rather than sit beside the syntax tree while it is built and checked.
constexpr std::size_t kKeepBuffersUpTo = std::size_t{1} << 13;
}  // namespace

ParseOutcome parse_cypher(Rule start, std::string_view query, ParseStats* stats) {
    // Offsets are 32-bit; a longer text is refused where it starts.
    if (query.size() >= std::numeric_limits<std::uint32_t>::max()) {
        return grammar::make_error(query, 0, {start}, false);
    }
    // One parser per thread keeps its buffers from parse to parse.
    thread_local grammar::Parser parser;
    parser.reset(query);
    bool matched = false;
    try {
        matched = parser.run(start);
    } catch (const grammar::TooDeep& deep) {
        if (stats) parser.fill_stats(*stats);
        if (query.size() > kKeepBuffersUpTo) parser = grammar::Parser();
        GrammarError error = grammar::make_error(query, deep.position, {}, true);
        error.out_of_stack = true;
        return error;
    }
    if (stats) parser.fill_stats(*stats);
    ParseOutcome outcome;
    if (matched) {
        outcome = parser.take_tree(query);
    } else if (parser.refused_a_level()) {
        outcome = grammar::make_error(query, parser.refused_level_start(), {}, true);
    } else {
        std::vector<Rule> expected = parser.expected_rules();
        if (expected.empty()) expected.push_back(start);  // a silent start rule records nothing
        outcome = grammar::make_error(query, parser.attempt_position(), std::move(expected), false);
    }
    // A thread keeps the buffers of ordinary parses, not those of a huge one.
    if (query.size() > kKeepBuffersUpTo) parser = grammar::Parser();
    return outcome;
}

}  // namespace tarnwick
