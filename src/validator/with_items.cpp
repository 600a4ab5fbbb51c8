#include "validator/with_items.h"

namespace tarnwick {

WithItems::WithItems(const std::vector<ProjectionItem>& items) {
    items_.reserve(items.size());
    for (const ProjectionItem& item : items) {
        items_.emplace(tree_hash(item.expression), &item.expression);
    }
}

void WithItems::prepare(const Expression& root) {
    candidates_.clear();
    scratch_.clear();
    tree_hashes(root, scratch_);
    for (const auto& [node, hash] : scratch_) {
        if (items_.count(hash) != 0) candidates_.emplace(node, hash);
    }
}

bool WithItems::matches(const Expression& node) const {
    auto candidate = candidates_.find(&node);
    if (candidate == candidates_.end()) return false;
    auto [first, last] = items_.equal_range(candidate->second);
    for (auto it = first; it != last; ++it) {
        if (same_tree(node, *it->second)) return true;
    }
    return false;
}

}  // namespace tarnwick
