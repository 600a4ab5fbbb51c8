// How the grammar reads a text where a query writes a name.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarnwick {

// The bytes the name rule, the one every label, relationship type and property key goes
// through, reads at the start of `text`: a plain name that is no reserved word, or one backtick
// name; 0 when it reads none. Runs the thread's parser, so never from inside a parse.
std::size_t name_length(std::string_view text);

// Whether the whole of `text` is one name the query could hold bare.
inline bool reads_as_name(std::string_view text) {
    return !text.empty() && name_length(text) == text.size();
}

}  // namespace tarnwick
