// Graph patterns.
#include "parser/grammar/parser.h"

namespace tarnwick::grammar {

// A pattern is one or more pattern parts joined by commas, as in "MATCH (a)-->(b), (c)".
// comma_list is given pattern_part to read each item.
bool Parser::pattern() {
    return normal(Rule::pattern, [&] { return comma_list([&] { return pattern_part(); }); });
}

// (variable "=")? pattern_element
bool Parser::pattern_part() {
    return normal(Rule::pattern_part, [&] {
        // The optional prefix names the whole path, as in "p = (a)-->(b)". The variable and its
        // '=' sit inside one opt, matching the grammar's (variable "=")?.
        return opt([&] { return variable() && sk() && lit('='); }) && sk() && pattern_element();
    });
}

// shortest_path_call / node_pattern (relationship_pattern node_pattern)*
bool Parser::pattern_element() {
    return normal(Rule::pattern_element, [&] {
        // shortest_path_call is tried first. When it returns false, || falls through to a plain
        // chain, which must open with a node. So "(a)-[r]->(b)<--(c)" reads as a start node
        // followed by two relationship/node pairs.
        return shortest_path_call() || (node_pattern() && sk() && rep([&] {
                                            return relationship_pattern() && sk() && node_pattern();
                                        }));
    });
}

// "(" variable? node_labels? properties? ")"
bool Parser::node_pattern() {
    // next_is('(') is evaluated before the body and passed to normal_from. Every part inside the
    // parentheses is optional, so "()" is the smallest node pattern, and labels must come before
    // properties, as in "(n:Person {name: 'x'})".
    return normal_from(next_is('('), Rule::node_pattern, [&] {
        return lit('(') && sk() && opt([&] { return variable(); }) && sk() &&
               opt([&] { return node_labels(); }) && sk() && opt([&] { return properties(); }) &&
               sk() && lit(')');
    });
}

// (":" label_name)+
bool Parser::node_labels() {
    // plus needs at least one ":" label. ":A:B" gives two, with lit reading each colon before
    // label_name.
    return normal_from(next_is(':'), Rule::node_labels,
                       [&] { return plus([&] { return lit(':') && sk() && label_name(); }); });
}

// left_arrow? ("-" "[" variable? rel_types? range_literal? properties? "]" "-" right_arrow? /
// "--" right_arrow?)
bool Parser::relationship_pattern() {
    return normal_first(
        next_is('<') || next_is('-'), Rule::left_arrow, Rule::relationship_pattern, [&] {
            // This is the bracketed form. It and the "--" form both begin with '-', and they part
            // at the '[' that detail needs after its first dash.
            auto detail = [&] {
                return lit('-') && sk() && lit('[') && sk() && opt([&] { return variable(); }) &&
                       sk() && opt([&] { return rel_types(); }) && sk() &&
                       opt([&] { return range_literal(); }) && sk() &&
                       opt([&] { return properties(); }) && sk() && lit(']') && sk() && lit('-') &&
                       sk() && opt([&] { return right_arrow(); });
            };
            // Both arrows are optional and read separately, so "-->", "<--", "--" and "<-->" all
            // match. For "<-->", left_arrow takes '<', detail fails at '[', and then "--" and
            // right_arrow take the rest.
            return opt([&] { return left_arrow(); }) && sk() &&
                   (attempt(detail) || attempt([&] {
                        return lit("--") && sk() && opt([&] { return right_arrow(); });
                    }));
        });
}

bool Parser::left_arrow() {
    return normal_from(next_is('<'), Rule::left_arrow, [&] { return lit('<'); });
}

bool Parser::right_arrow() {
    return normal_from(next_is('>'), Rule::right_arrow, [&] { return lit('>'); });
}

// ":" rel_type_name ("|" ":"? rel_type_name)*
bool Parser::rel_types() {
    return normal(Rule::rel_types, [&] {
        // Only the first type needs a colon. After each '|' the colon is optional, so ":A|B" and
        // ":A|:B" both match.
        return lit(':') && sk() && rel_type_name() && sk() && rep([&] {
                   return lit('|') && sk() && opt([&] { return lit(':'); }) && sk() &&
                          rel_type_name();
               });
    });
}

// "*" (integer_literal (".." integer_literal?)?)?
bool Parser::range_literal() {
    return normal(Rule::range_literal, [&] {
        // The lower bound must come before "..": "*", "*2", "*2.." and "*2..5" fit this grammar,
        // which has no form with only an upper bound.
        return lit('*') && sk() && opt([&] {
                   return integer_literal() && sk() && opt([&] {
                              return lit("..") && sk() && opt([&] { return integer_literal(); });
                          });
               });
    });
}

bool Parser::properties() {
    // The check looks for '{' or '$', the first characters of its two alternatives, a map literal
    // and a parameter.
    return normal_from(next_is('{') || next_is('$'), Rule::properties,
                       [&] { return map_literal() || parameter(); });
}

// (ALLSHORTESTPATHS / SHORTESTPATH) "(" node_pattern (relationship_pattern node_pattern)* ")"
bool Parser::shortest_path_call() {
    // The check tests only the first folded letter of the two keywords, 'a' or 's'.
    return normal_from(next_folded() == 'a' || next_folded() == 's', Rule::shortest_path_call, [&] {
        // pos_ is read before the keyword is matched, so level receives the position where the
        // whole call began.
        const std::uint32_t start = pos_;
        return (word("ALLSHORTESTPATHS") || word("SHORTESTPATH")) && sk() && lit('(') && sk() &&
               level(start, [&] {
                   // The chain inside the parentheses is the same node/relationship alternation as
                   // in pattern_element, closed by ')'.
                   return node_pattern() && sk() &&
                          rep([&] { return relationship_pattern() && sk() && node_pattern(); }) &&
                          sk() && lit(')');
               });
    });
}

}  // namespace tarnwick::grammar
