#include "schema/schema.h"

namespace tarnwick {

std::string to_prompt(const Schema&) { return {}; }
std::string to_markdown(const Schema&) { return {}; }
std::string to_cypher_context(const Schema&) { return {}; }

}  // namespace tarnwick
