// Equality of syntax trees, and a hash that agrees with it.
//
// Two trees are the same when they are written alike: the same variants with the same names,
// values, flags and children, wherever in the text they stand. A map (a map literal or a
// pattern's properties) equals another with the same keys and equal values, in whatever order
// its keys were written. Equal trees hash alike; the hash is keyed per process like the engine's
// string hash, so no query can be written to make unequal trees collide on purpose.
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

// The hash of an expression, or of it and every node inside it. Keeps its work lists between
// calls, so hashing many small trees allocates little.
class TreeHasher {
  public:
    TreeHasher();

    std::uint64_t hash(const Expression& expression);

    // The hash of `root` and of every expression inside it, appended to `out`, each after the
    // expressions inside it (`root` last): one pass, however many nodes there are.
    using NodeHashes = std::vector<std::pair<const Expression*, std::uint64_t>>;
    void hash_all(const Expression& root, NodeHashes& out);

  private:
    std::uint64_t walk(const Expression& root, NodeHashes* out);

    struct Step {
        const Expression* node;
        std::size_t children;  // when leaving
        bool leaving;
    };
    std::uint64_t seed_;
    std::vector<Step> work_;
    std::vector<const Expression*> children_;
    std::vector<std::uint64_t> done_;  // the hashes of finished subtrees, in order
};

// One expression's hash, with a hasher of its own.
std::uint64_t tree_hash(const Expression& expression);

}  // namespace tarnwick
