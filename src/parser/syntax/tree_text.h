// A compact one-line text of a syntax tree, for tests and debugging.
//
// Expressions read as Variant(children...): Subtract(Subtract(a, b), c),
// IsNull(PropertyLookup(n, name)); leaves as their value (42, 1.5, 'text',
// true, null, $param, a variable's name); an absent optional part as "_".
// Patterns read as Cypher: (a:A {k: 1})-[r:T*1..3]->(b), with a hop range
// always as *min..max (either side empty when absent). Clauses read as
// Cypher keywords around those; the parts of a query with WITH are each in
// braces. Map entries are listed by key (in byte order), not as written: maps
// with the same entries are the same tree whatever order their keys were
// written in (see tree_equality.h), and so read alike. Expressions are printed
// without recursion, whatever the chain length.
#pragma once

#include <string>

#include "parser/syntax/ast.h"

namespace tarnwick {

std::string tree_text(const Expression& expression);
std::string tree_text(const PatternElement& element);
std::string tree_text(const PatternPart& part);
std::string tree_text(const RegularQuery& query);
std::string tree_text(const Statement& statement);

}  // namespace tarnwick
