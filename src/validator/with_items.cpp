/*
 * Tells whether an expression node is the same tree as one of a WITH's projection items, by hash
 * first and then by structural comparison. The items are hashed once, on first need, and sorted by
 * hash. prepare, for one root that may see names the projection hides, hashes every node of the
 * root. It keeps the nodes whose hash some item shares, sorted by address, as a new frame on
 * candidates_. matches searches the newest frame, and release pops it, so prepare and release
 * calls must pair like a stack.
 */
#include "validator/with_items.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <variant>

#include "validator/work_meter.h"

namespace tarnwick {

// Kept for the whole validation, so that nested queries share what is hashed: the WITHs they
// hold ask again about the subqueries an enclosing WITH hashed.
struct WithItems::Hashing {
    TreeHasher hasher;
    TreeHasher::NodeHashes nodes;
};

namespace {

// Whether a node could see what the projection hides: one overload per payload, so a variant
// without a decision does not compile. A pattern or a subquery looks names up itself.
template <class T>
requires OperatorPayload<T> || ScalarLiteralPayload<T> || QuantifierPayload<T> ||
    expr::OneOf<T, Expression::ListLiteral, Expression::MapLiteral, Expression::PropertyLookup,
                Expression::Subscript, Expression::ListSlice, Expression::Parameter,
                Expression::FunctionInvocation, Expression::CountStar, Expression::CaseExpression,
                Expression::ListComprehension, Expression::Reduce>
bool sees_hidden(const T&, const ScopeLayer&) { return false; }
// A variable sees hidden names when the projection does not bind its name.
bool sees_hidden(const Expression::Variable& n, const ScopeLayer& projection) {
    return !projection.find(n.name);
}
template <class T>
requires SubqueryPayload<T> ||
    expr::OneOf<T, Expression::ShortestPath, Expression::PatternComprehension>
bool sees_hidden(const T&, const ScopeLayer&) { return true; }

// Whether matching items could change what `root` sees: it names a variable that the
// projection lacks, or holds a pattern or a subquery.
bool may_see_hidden(const Expression& root, const ScopeLayer& projection) {
    struct Finder {
        const ScopeLayer& projection;
        bool found = false;
        bool enter(const Expression& e) {
            // Once a node has decided, nothing further is inspected.
            if (found) return false;
            found =
                std::visit([this](const auto& n) { return sees_hidden(n, projection); }, e.value);
            return !found;
        }
    } finder{projection};
    walk_expression(root, finder);
    return finder.found;
}

bool by_hash(const std::pair<std::uint64_t, const Expression*>& item, std::uint64_t hash) {
    return item.first < hash;
}

bool by_node(const std::pair<const Expression*, std::uint64_t>& a,
             const std::pair<const Expression*, std::uint64_t>& b) {
    return std::less<const Expression*>()(a.first, b.first);
}

}  // namespace

WithItems::WithItems(ValidationContext& context, const std::vector<ProjectionItem>& items)
    : items_(items), hashing_(context.scratch<Hashing>()) {}

void WithItems::hash_items() {
    // A non-empty by_hash_ marks the items as already hashed. With no items the check never sets,
    // but the loop then does nothing.
    if (!by_hash_.empty()) return;
    by_hash_.reserve(items_.size());
    for (const ProjectionItem& item : items_) {
        by_hash_.emplace_back(hashing_.hasher.hash(item.expression), &item.expression);
    }
    std::sort(by_hash_.begin(), by_hash_.end(),
              [](const Hashed& a, const Hashed& b) { return a.first < b.first; });
}

void WithItems::prepare(const Expression& root, const ScopeLayer& projection) {
    const std::size_t start = candidates_.size();
    // The frame start is pushed even on the early return, so the matching release always has a
    // frame to pop.
    starts_.push_back(start);
    if (!may_see_hidden(root, projection)) return;
    TreeHasher& hasher = hashing_.hasher;
    // The hasher's running count is read before and after, so the WorkMeter counts only the nodes
    // hashed by this call.
    const std::uint64_t hashed_before = hasher.nodes_hashed();
    hash_items();
    TreeHasher::NodeHashes& nodes = hashing_.nodes;
    nodes.clear();
    hasher.hash_all(root, nodes);
    WorkMeter::count(hasher.nodes_hashed() - hashed_before);
    for (const auto& node : nodes) {
        // Keeps a node only if some item has exactly its hash; by_hash_ is sorted, so this is a
        // binary search.
        auto item = std::lower_bound(by_hash_.begin(), by_hash_.end(), node.second, by_hash);
        if (item != by_hash_.end() && item->first == node.second) candidates_.push_back(node);
    }
    // Sorted by address with std::less, a total order on pointers, so that matches can
    // binary-search one frame.
    std::sort(candidates_.begin() + static_cast<std::ptrdiff_t>(start), candidates_.end(), by_node);
}

void WithItems::release() {
    // Truncates to the start of the newest frame, leaving the enclosing prepares' candidates as
    // they were.
    candidates_.resize(starts_.back());
    starts_.pop_back();
}

bool WithItems::matches(const Expression& node) const {
    const auto first = candidates_.begin() + static_cast<std::ptrdiff_t>(starts_.back());
    // The hash in the probe is 0 only to fill the pair: by_node compares addresses alone.
    auto candidate = std::lower_bound(first, candidates_.end(),
                                      std::make_pair(&node, std::uint64_t{0}), by_node);
    if (candidate == candidates_.end() || candidate->first != &node) return false;
    // Equal hashes do not prove equal trees, so the candidate is compared with each item of that
    // hash.
    return equals_hashed(node, candidate->second);
}

bool WithItems::equals_item(const Expression& node) {
    TreeHasher& hasher = hashing_.hasher;
    const std::uint64_t hashed_before = hasher.nodes_hashed();
    // The items are hashed before the node, and both go into the work count taken after.
    hash_items();
    const std::uint64_t hash = hasher.hash(node);
    WorkMeter::count(hasher.nodes_hashed() - hashed_before);
    return equals_hashed(node, hash);
}

bool WithItems::equals_hashed(const Expression& node, std::uint64_t hash) const {
    // Walks every item sharing the hash, so a collision or duplicate items are all tried before
    // answering false.
    for (auto item = std::lower_bound(by_hash_.begin(), by_hash_.end(), hash, by_hash);
         item != by_hash_.end() && item->first == hash; ++item) {
        if (same_tree(node, *item->second)) return true;
    }
    return false;
}

}  // namespace tarnwick
