// Equality of syntax trees, and a hash that agrees with it.
//
// Two trees are the same when they are written alike: the same variants with the same names,
// values, flags and children, wherever in the text they stand. A map (a map literal or a
// pattern's properties) equals another with the same keys and equal values, in whatever order
// its keys were written. Equal trees hash alike; the hash is keyed per process (string_hash.h),
// so a query cannot be written to make unequal trees collide.
//
// Both keep a heap work list of sub-expressions, so trees of any depth fit on a small stack. The
// patterns and queries that a variant holds are gone through in place, and their expressions
// join the work list; only a query held directly in a query (CALL { } and FOREACH bodies)
// recurses, as the query text nests.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "parser/syntax/ast.h"

namespace tarnwick {

bool same_tree(const Expression& a, const Expression& b);

std::uint64_t tree_hash(const Expression& expression);

// The hash of `root` and of every expression inside it, each after the expressions inside it
// (`root` last): one pass, however many nodes there are.
using NodeHashes = std::vector<std::pair<const Expression*, std::uint64_t>>;
void tree_hashes(const Expression& root, NodeHashes& out);

}  // namespace tarnwick
