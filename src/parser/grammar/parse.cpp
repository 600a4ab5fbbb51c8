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
#define TARNWICK_RULE_FUNCTION(name) &Parser::name,
constexpr RuleFunction kRuleFunctions[kRuleCount] = {
    TARNWICK_GRAMMAR_RULES(TARNWICK_RULE_FUNCTION)};
#undef TARNWICK_RULE_FUNCTION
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

// One parser per thread keeps its buffers from parse to parse.
grammar::Parser& thread_parser() {
    thread_local grammar::Parser parser;
    return parser;
}
}  // namespace

void prepare_parse_thread() { thread_parser(); }

ParseOutcome parse_cypher(Rule start, std::string_view query, ParseStats* stats) {
    // Offsets are 32-bit; a longer text is refused where it starts.
    if (query.size() >= std::numeric_limits<std::uint32_t>::max()) {
        return grammar::make_error(query, 0, {start}, false);
    }
    grammar::Parser& parser = thread_parser();
    parser.reset(query);
    bool matched = false;
    try {
        matched = parser.run(start);
    } catch (const StackExhausted& stop) {
        if (stats) parser.fill_stats(*stats);
        if (query.size() > kKeepBuffersUpTo) parser = grammar::Parser();
        GrammarError error = grammar::make_error(query, stop.position, {}, true);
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
