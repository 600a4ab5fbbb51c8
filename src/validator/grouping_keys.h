// The grouping items of a WITH that aggregates: a sub-expression written exactly like one of them
// stands for that item's value, so it may use variables the WITH no longer projects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "parser/syntax/ast.h"

namespace tarnwick {

class GroupingKeys {
  public:
    // Keeps the item expressions that aggregate nothing.
    explicit GroupingKeys(const std::vector<ProjectionItem>& items);

    // Call once for each expression tree before asking `matches` about its nodes.
    void prepare(const Expression& root);
    // Whether `node` (of the prepared tree) is written like one of the grouping items.
    bool matches(const Expression& node);

  private:
    struct Key {
        const Expression* expression;
        std::optional<std::string> text;  // made on first comparison
    };

    // A shape hash of every node of the prepared tree, made bottom-up in one pass; equal trees
    // hash alike, and a full comparison settles the rare collision.
    std::unordered_map<const Expression*, std::uint64_t> hashes_;
    std::unordered_multimap<std::uint64_t, Key> keys_;
};

}  // namespace tarnwick
