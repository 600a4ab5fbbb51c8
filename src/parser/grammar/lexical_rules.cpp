// Blanks and comments, the start rule, names, reserved words and the word
// operators.
#include <array>

#include "parser/grammar/parser.h"
#include "parser/grammar/reserved_words.h"

namespace tarnwick::grammar {

namespace {
// The words of `keyword`, in the order in which they are tried.
constexpr std::array<std::string_view, 56> kKeywords = {
    "ALL",      "AND",      "ANY",    "AS",     "ASC",    "ASCENDING", "BY",         "CALL",
    "CASE",     "CONTAINS", "COUNT",  "CREATE", "DELETE", "DESC",      "DESCENDING", "DETACH",
    "DISTINCT", "DO",       "DROP",   "ELSE",   "END",    "ENDS",      "EXISTS",     "FALSE",
    "FOREACH",  "FOR",      "FROM",   "IN",     "IS",     "LIMIT",     "MATCH",      "MERGE",
    "NEW",      "NONE",     "NOT",    "NULL",   "ON",     "OPTIONAL",  "OR",         "ORDER",
    "REDUCE",   "REMOVE",   "RETURN", "SET",    "SINGLE", "SKIP",      "STARTS",     "THEN",
    "TRUE",     "UNION",    "UNWIND", "WHEN",   "WHERE",  "WITH",      "XOR",        "YIELD",
};
}  // namespace

bool Parser::EOI() {
    return normal(Rule::EOI, [&] { return pos_ == n_; });
}

bool Parser::WHITESPACE() {
    const std::uint32_t start = pos_;
    ++calls_;
    if (pos_ < n_ && is_blank(s_[pos_])) ++pos_;
    return pos_ != start;
}

// One comment, as the implicit skip reads it.
bool Parser::COMMENT() {
    ++calls_;
    const std::uint32_t start = pos_;
    pos_ = static_cast<std::uint32_t>(comment_end(std::string_view(s_, n_), pos_));
    return pos_ != start;
}

bool Parser::cypher() {
    return normal(Rule::cypher, [&] {
        return pos_ == 0 && sk() && statement() && sk() && opt([&] { return lit(';'); }) && sk() &&
               EOI();
    });
}

bool Parser::procedure_name() {
    return atomic_from(next_starts_identifier(), Rule::procedure_name, [&] {
        return identifier() && rep([&] { return lit('.') && identifier(); });
    });
}

bool Parser::procedure_result_field() {
    return atomic_from(next_starts_identifier(), Rule::procedure_result_field,
                       [&] { return identifier(); });
}

bool Parser::label_name() {
    return atomic_from(next_starts_identifier(), Rule::label_name, [&] { return identifier(); });
}

bool Parser::rel_type_name() {
    return atomic_from(next_starts_identifier(), Rule::rel_type_name, [&] { return identifier(); });
}

bool Parser::property_key_name() {
    return atomic_from(next_starts_identifier(), Rule::property_key_name,
                       [&] { return identifier(); });
}

bool Parser::variable() {
    return atomic_from(next_starts_identifier(), Rule::variable, [&] { return identifier(); });
}

bool Parser::or_kw() {
    return atomic_from(next_folded() == 'o', Rule::or_kw, [&] { return word("OR") && boundary(); });
}

bool Parser::xor_kw() {
    return atomic_from(next_folded() == 'x', Rule::xor_kw,
                       [&] { return word("XOR") && boundary(); });
}

bool Parser::and_kw() {
    return atomic_from(next_folded() == 'a', Rule::and_kw,
                       [&] { return word("AND") && boundary(); });
}

bool Parser::not_kw() {
    return atomic_from(next_folded() == 'n', Rule::not_kw,
                       [&] { return word("NOT") && boundary(); });
}

// IS WHITESPACE+ (NOT WHITESPACE+ NULL B / NULL B); only blanks between words.
bool Parser::null_check_op() {
    return atomic_from(next_folded() == 'i', Rule::null_check_op, [&] {
        auto blanks = [&] {
            if (!WHITESPACE()) return false;
            while (WHITESPACE()) {
            }
            return true;
        };
        return word("IS") && blanks() &&
               (attempt([&] { return word("NOT") && blanks() && word("NULL") && boundary(); }) ||
                (word("NULL") && boundary()));
    });
}

// namespace? (ASCII letter / "_") (ASCII letter / ASCII digit / "_")*
bool Parser::function_name() {
    return atomic_from(next_starts_identifier(), Rule::function_name, [&] {
        opt([&] { return namespace_(); });
        if (!letter_or_underscore()) return false;
        word_chars();
        return true;
    });
}

// (identifier ".")+
bool Parser::namespace_() {
    return atomic_from(next_starts_identifier(), Rule::namespace_,
                       [&] { return plus([&] { return identifier() && lit('.'); }); });
}

// !keyword (ASCII letter / "_") (ASCII letter / ASCII digit / "_")* / backtick_identifier.
// The lookahead is decided by looking the whole run of name characters up
// in the reserved words, which is what `keyword` followed by B amounts to.
bool Parser::identifier() {
    return atomic_from(next_starts_identifier(), Rule::identifier, [&] {
        if (pos_ < n_ && (is_letter(s_[pos_]) || s_[pos_] == '_')) {
            const std::uint32_t start = pos_;
            word_chars();
            if (!is_reserved_word(std::string_view(s_ + start, pos_ - start))) return true;
            pos_ = start;
        }
        return backtick_identifier();
    });
}

bool Parser::backtick_identifier() {
    return atomic(Rule::backtick_identifier, [&] {
        if (!lit('`')) return false;
        while (pos_ < n_ && !at('`')) any_char();
        return lit('`');
    });
}

// One of the words, tried in order, then B; a word that matches without the
// boundary fails the rule, later words untried.
bool Parser::keyword() {
    return normal(Rule::keyword, [&] {
        for (std::string_view w : kKeywords) {
            if (word(w)) return boundary();
        }
        return false;
    });
}

}  // namespace tarnwick::grammar
