/*
 * Builds the bracketed, comma-separated list text used by reprs, quoting each entry through
 * append_debug_quoted; an empty vector gives "[]".
 */
#include "bindings/repr.h"

#include "util/debug_escape.h"

namespace tarnwick::bindings {

std::string quoted_list(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += ", ";
        append_debug_quoted(out, texts[i]);
    }
    out += ']';
    return out;
}

}  // namespace tarnwick::bindings
