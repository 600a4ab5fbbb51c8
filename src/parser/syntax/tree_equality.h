// Equality of syntax trees, and a hash that agrees with it.
//
// Two trees are the same when they are written alike: the same variants with the same names,
// values, flags and children, wherever in the text they stand. A function's name counts without
// case, as its look-up reads it. A map (a map literal or a pattern's properties) equals another
// with the same keys and equal values, in whatever order its keys were written. Equal trees hash
// alike; the hash is keyed per process like the engine's string hash, so no query can be written
// to make unequal trees collide on purpose.
//
// Both keep a heap work list of sub-expressions, so trees of any depth fit on a small stack.
// Equality goes through the patterns and queries that a variant holds in place. The hasher hashes
// each of them apart, as one unit whose expressions it walks there and then, and keeps that
// unit's hash: met again, inside another tree or the same, it costs nothing. Only these units and
// a query held directly in a query (CALL { } and FOREACH bodies) recurse, as the query text nests.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "parser/syntax/ast.h"

namespace tarnwick {

bool same_tree(const Expression& a, const Expression& b);

// The hash of an expression, or of it and every node inside it. Keeps its work lists between
// calls, so hashing many small trees allocates little, and the hash of every pattern and subquery
// that a variant holds, by its place in memory: use one hasher only while the trees it hashed
// stay alive and unchanged.
class TreeHasher {
  public:
    TreeHasher();

    std::uint64_t hash(const Expression& expression);

    // The hash of `root` and of every expression inside it that the child walk reaches (not
    // those inside the patterns and subqueries its variants hold), appended to `out`, each after
    // the expressions inside it (`root` last): one pass, however many nodes there are.
    using NodeHashes = std::vector<std::pair<const Expression*, std::uint64_t>>;
    void hash_all(const Expression& root, NodeHashes& out);

    // The expression nodes hashed so far: a unit already hashed adds none.
    std::uint64_t nodes_hashed() const { return nodes_hashed_; }

  private:
    struct Mix;

    std::uint64_t walk(const Expression& root, NodeHashes* out);
    template <class T>
    std::uint64_t held_hash(const T& held);

    struct Step {
        const Expression* node;
        std::size_t children;  // when leaving
        bool leaving;
    };
    std::uint64_t seed_;
    // Walks nest inside a unit's hashing; each works above the entries it found.
    std::vector<Step> work_;
    std::vector<const Expression*> children_;
    std::vector<std::uint64_t> done_;  // the hashes of finished subtrees, in order
    std::unordered_map<const void*, std::uint64_t> held_;  // by the member that holds the unit
    std::uint64_t nodes_hashed_ = 0;
};

}  // namespace tarnwick
