// The items of a WITH that aggregates or is DISTINCT: a sub-expression of its ORDER BY, SKIP,
// LIMIT or WHERE that equals one of them stands for that item's value, so it may use variables
// the WITH no longer projects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "parser/syntax/ast.h"
#include "parser/syntax/tree_equality.h"
#include "validator/context.h"
#include "validator/scope.h"

namespace tarnwick {

class WithItems {
  public:
    WithItems(ValidationContext& context, const std::vector<ProjectionItem>& items);

    // Call once for each expression tree before asking `matches` about its nodes, and `release`
    // when done with it; `projection` is the layer of the names the WITH projects. A tree
    // prepared while another is (one in a subquery of it) stacks above it until released.
    void prepare(const Expression& root, const ScopeLayer& projection);
    void release();
    // Whether `node` (of the tree prepared last) equals one of the items.
    bool matches(const Expression& node) const;
    // Whether `node`, of any tree, equals one of the items: hashed there and then.
    bool equals_item(const Expression& node);

  private:
    using Hashed = std::pair<std::uint64_t, const Expression*>;
    struct Hashing;

    void hash_items();
    bool equals_hashed(const Expression& node, std::uint64_t hash) const;

    const std::vector<ProjectionItem>& items_;
    Hashing& hashing_;  // one for the validation: a subquery is hashed once, at the outermost WITH
    std::vector<Hashed> by_hash_;  // the items, sorted by tree hash; made on first need
    // The nodes of the prepared tree whose hash is an item's, with that hash, sorted by node;
    // equality settles the rare collision. Each prepared tree's start in it, the last on top.
    std::vector<std::pair<const Expression*, std::uint64_t>> candidates_;
    std::vector<std::size_t> starts_;
};

}  // namespace tarnwick
