/*
 * Maps each Rule to its grammar name through a table built from the rule-list macro, indexed by
 * the enum's value, with any trailing underscore dropped.
 */
#include "parser/grammar/parse_tree.h"

namespace tarnwick {

namespace {
constexpr std::string_view grammar_name(std::string_view listed) {
    return listed.ends_with('_') ? listed.substr(0, listed.size() - 1) : listed;
}

#define TARNWICK_RULE_NAME(name) grammar_name(#name),
constexpr std::string_view kRuleNames[kRuleCount] = {TARNWICK_GRAMMAR_RULES(TARNWICK_RULE_NAME)};
#undef TARNWICK_RULE_NAME
}  // namespace

std::string_view rule_name(Rule rule) { return kRuleNames[static_cast<int>(rule)]; }

}  // namespace tarnwick
