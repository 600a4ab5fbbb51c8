#include "parser/grammar/name_reading.h"

#include <variant>

#include "parser/grammar/parse.h"
#include "parser/grammar/reserved_words.h"

namespace tarnwick {

namespace {
bool starts_plain_name(char c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_'; }
bool is_name_char(char c) { return starts_plain_name(c) || (c >= '0' && c <= '9'); }
}  // namespace

std::size_t name_length(std::string_view text) {
    // A plain name is its run of name characters unless that run is reserved, as the name rule
    // reads it; a correction asks this of every name it writes, so the parser is run for the
    // rarer backtick names only.
    if (!text.empty() && starts_plain_name(text.front())) {
        std::size_t run = 1;
        while (run < text.size() && is_name_char(text[run])) ++run;
        return grammar::is_reserved_word(text.substr(0, run)) ? 0 : run;
    }
    // Labels, types and keys all read one identifier, so one of their rules answers for all.
    const ParseOutcome outcome = parse_cypher(Rule::label_name, text);
    const ParseTree* tree = std::get_if<ParseTree>(&outcome);
    return tree != nullptr && tree->size() == 1 ? tree->end(0) : 0;
}

}  // namespace tarnwick
