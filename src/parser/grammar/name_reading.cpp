#include "parser/grammar/name_reading.h"

#include <variant>

#include "parser/grammar/parse.h"
#include "parser/grammar/parser.h"
#include "parser/grammar/reserved_words.h"

namespace tarnwick {

std::size_t name_length(std::string_view text) {
    // A plain name is its run of name characters unless that run is reserved, as the name rule
    // reads it; a correction asks this of every name it writes, so the parser is run for the
    // rarer backtick names only.
    using grammar::Parser;
    if (!text.empty() && (Parser::is_letter(text.front()) || text.front() == '_')) {
        std::size_t run = 1;
        while (run < text.size() && Parser::is_word_char(text[run])) ++run;
        return grammar::is_reserved_word(text.substr(0, run)) ? 0 : run;
    }
    // Labels, types and keys all read one identifier, so one of their rules answers for all.
    const ParseOutcome outcome = parse_cypher(Rule::label_name, text);
    const ParseTree* tree = std::get_if<ParseTree>(&outcome);
    return tree != nullptr && tree->size() == 1 ? tree->end(0) : 0;
}

}  // namespace tarnwick
