// The items of a WITH that aggregates or is DISTINCT: a sub-expression of its ORDER BY, SKIP,
// LIMIT or WHERE that equals one of them stands for that item's value, so it may use variables
// the WITH no longer projects.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "parser/syntax/ast.h"
#include "parser/syntax/tree_equality.h"

namespace tarnwick {

class WithItems {
  public:
    explicit WithItems(const std::vector<ProjectionItem>& items);

    // Call once for each expression tree before asking `matches` about its nodes.
    void prepare(const Expression& root);
    // Whether `node` (of the prepared tree) equals one of the items.
    bool matches(const Expression& node) const;

  private:
    std::unordered_multimap<std::uint64_t, const Expression*> items_;  // by tree hash
    // The nodes of the prepared tree whose hash is an item's, with that hash; equality settles
    // the rare collision.
    std::unordered_map<const Expression*, std::uint64_t> candidates_;
    NodeHashes scratch_;
};

}  // namespace tarnwick
