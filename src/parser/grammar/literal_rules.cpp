// Literal values and parameters.
#include "parser/grammar/parser.h"

namespace tarnwick::grammar {

namespace {
// (c | 0x20) sets bit 5, which folds ASCII upper case onto lower: 'A' (0x41) becomes 'a' (0x61),
// so one range test covers 0xFF and 0xff alike.
bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
bool is_octal_digit(char c) { return c >= '0' && c <= '7'; }
}  // namespace

// float_literal precedes integer_literal because integer first would take 1 from 1.5 and the
// choice would end there, leaving .5 unread.
bool Parser::literal() {
    return normal_from(may_begin_literal(), Rule::literal, [&] {
        return float_literal() || integer_literal() || string_literal() || boolean_literal() ||
               null_literal() || list_literal() || map_value();
    });
}

// "0x" hexadecimal digit+ / "0o" octal digit+ / ASCII digit+
bool Parser::integer_literal() {
    return atomic_from(next_is_digit(), Rule::integer_literal, [&] {
        auto digits = [&](bool (*is)(char)) {
            const std::uint32_t start = pos_;
            while (pos_ < n_ && is(s_[pos_])) ++pos_;
            return pos_ != start;
        };
        // The 0x and 0o prefixes each need at least one digit of their base; when both attempts
        // fail, the plain decimal run is tried last.
        return attempt([&] { return lit("0x") && digits(is_hex_digit); }) ||
               attempt([&] { return lit("0o") && digits(is_octal_digit); }) || digits(is_digit);
    });
}

// ASCII digit+ "." ASCII digit* (("e" / "E") ("+" / "-")? ASCII digit+)?
bool Parser::float_literal() {
    return atomic_from(next_is_digit(), Rule::float_literal, [&] {
        auto digits = [&] {
            const std::uint32_t start = pos_;
            while (pos_ < n_ && is_digit(s_[pos_])) ++pos_;
            return pos_ != start;
        };
        // A leading digit run and the dot are required, so .5 is no float; digits after the dot
        // may be absent, so 1. and 1.e5 both match.
        if (!digits() || !lit('.')) return false;
        digits();
        opt([&] {
            return (lit('e') || lit('E')) && opt([&] { return lit('+') || lit('-'); }) && digits();
        });
        return true;
    });
}

// DQ (!DQ ANY)* DQ / AP (!AP ANY)* AP: no escapes.
bool Parser::string_literal() {
    // With no escapes, a string cannot hold its own quote character, so it's must be written in
    // double quotes. An unclosed quote runs the loop to the end and then fails at the closing lit.
    return atomic_from(next_is('"') || next_is('\''), Rule::string_literal, [&] {
        auto quoted = [&](char q) {
            if (!lit(q)) return false;
            while (pos_ < n_ && !at(q)) any_char();
            return lit(q);
        };
        return attempt([&] { return quoted('"'); }) || attempt([&] { return quoted('\''); });
    });
}

bool Parser::boolean_literal() {
    return normal_from(next_folded() == 't' || next_folded() == 'f', Rule::boolean_literal,
                       [&] { return (word("TRUE") || word("FALSE")) && boundary(); });
}

bool Parser::null_literal() {
    return normal_from(next_folded() == 'n', Rule::null_literal,
                       [&] { return word("NULL") && boundary(); });
}

// "[" (expression ("," expression)*)? "]"
bool Parser::list_literal() {
    // opt allows the empty list [].
    return normal_from(next_is('['), Rule::list_literal, [&] {
        const std::uint32_t start = pos_;
        return lit('[') && sk() && level(start, [&] {
                   return opt([&] { return comma_list([&] { return expression(); }); }) && sk() &&
                          lit(']');
               });
    });
}

// A map written as a value is a level; the property map of a pattern is part
// of its node or relationship and is not.
bool Parser::map_value() {
    return next_is('{') ? level(pos_, [&] { return map_literal(); }) : map_literal();
}

// "{" (property_key_value_pair ("," property_key_value_pair)*)? "}"
bool Parser::map_literal() {
    return normal_from(next_is('{'), Rule::map_literal, [&] {
        return lit('{') && sk() &&
               opt([&] { return comma_list([&] { return property_key_value_pair(); }); }) && sk() &&
               lit('}');
    });
}

bool Parser::property_key_value_pair() {
    return normal(Rule::property_key_value_pair,
                  [&] { return property_key_name() && sk() && lit(':') && sk() && expression(); });
}

// "$" ((ASCII letter / "_") (ASCII letter / ASCII digit / "_")* / ASCII digit+)
bool Parser::parameter() {
    // After '$' comes either a name-shaped run or a digit run. $x1 and $0 both match; in $1a only
    // $1 is read, and a bare $ fails.
    return atomic_from(next_is('$'), Rule::parameter, [&] {
        if (!lit('$')) return false;
        if (letter_or_underscore()) {
            word_chars();
            return true;
        }
        const std::uint32_t start = pos_;
        while (pos_ < n_ && is_digit(s_[pos_])) ++pos_;
        return pos_ != start;
    });
}

}  // namespace tarnwick::grammar
