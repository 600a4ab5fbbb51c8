#include "util/debug_escape.h"

namespace tarnwick {

void append_debug_quoted(std::string& out, std::string_view text) {
    out += '"';
    out += text;
    out += '"';
}

std::string debug_quoted(std::string_view text) {
    std::string out;
    append_debug_quoted(out, text);
    return out;
}

}  // namespace tarnwick
