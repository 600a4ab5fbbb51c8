// Building a GrammarError: the line, column and line text of a position.
#pragma once

#include <string_view>
#include <vector>

#include "parser/grammar/parse.h"

namespace tarnwick::grammar {

GrammarError make_error(std::string_view text, std::uint32_t position, std::vector<Rule> expected,
                        bool too_deep);

}  // namespace tarnwick::grammar
