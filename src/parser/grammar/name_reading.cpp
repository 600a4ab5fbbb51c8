#include "parser/grammar/name_reading.h"

#include <variant>

#include "parser/grammar/parse.h"

namespace tarnwick {

std::size_t name_length(std::string_view text) {
    // Labels, types and keys all read one identifier, so one of their rules answers for all.
    const ParseOutcome outcome = parse_cypher(Rule::label_name, text);
    const ParseTree* tree = std::get_if<ParseTree>(&outcome);
    return tree != nullptr && tree->size() == 1 ? tree->end(0) : 0;
}

}  // namespace tarnwick
