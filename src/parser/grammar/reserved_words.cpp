#include "parser/grammar/reserved_words.h"

#include <cstdint>

namespace tarnwick::grammar {

namespace {

// The words by length, upper case.
constexpr std::string_view kByLength[9][13] = {
    {},
    {},
    {"AS", "BY", "DO", "IN", "IS", "ON", "OR"},
    {"ALL", "AND", "ANY", "END", "FOR", "NEW", "NOT", "SET", "XOR"},
    {"CALL", "CASE", "DESC", "DROP", "ELSE", "FROM", "NONE", "NULL", "SKIP", "THEN", "TRUE", "WHEN",
     "WITH"},
    {"COUNT", "FALSE", "LIMIT", "MATCH", "MERGE", "UNION", "WHERE", "YIELD"},
    {"CREATE", "DELETE", "DETACH", "EXISTS", "REDUCE", "REMOVE", "RETURN", "SINGLE", "STARTS",
     "UNWIND"},
    {"FOREACH"},
    {"CONTAINS", "DISTINCT", "OPTIONAL"},
};

}  // namespace

bool is_reserved_word(std::string_view run) {
    if (run.size() < 2 || run.size() > 8) return false;
    char upper[8];
    for (std::size_t i = 0; i < run.size(); ++i) {
        const char c = run[i];
        upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c;
    }
    const std::string_view key(upper, run.size());
    for (std::string_view w : kByLength[run.size()]) {
        if (w.empty()) break;
        if (w == key) return true;
    }
    return false;
}

}  // namespace tarnwick::grammar
