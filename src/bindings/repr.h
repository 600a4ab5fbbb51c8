// Pieces of text the reprs share.
#pragma once

#include <string>
#include <vector>

namespace tarnwick::bindings {

// ["a", "b\n"]: each text double-quoted with the repr escapes, ", " between them.
std::string quoted_list(const std::vector<std::string>& texts);

}  // namespace tarnwick::bindings
