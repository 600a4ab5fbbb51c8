/*
 * Finds the sub-expressions written exactly like one of a WITH's grouping items, without comparing
 * each node's text against each item. The constructor hashes every item that aggregates nothing
 * and files it in a multimap under its root hash. `prepare` hashes every node of a tree under test
 * in one bottom-up walk, keyed by node address. `matches` then looks up the node's hash and
 * settles any hit by comparing the printed text of both trees. `prepare` must run on a tree before
 * `matches` is asked about its nodes, and the stored addresses are only meaningful while that tree
 * lives.
 */
#include "validator/grouping_keys.h"

#include <bit>
#include <string_view>
#include <type_traits>

#include "parser/syntax/tree_text.h"
#include "util/string_hash.h"
#include "validator/expression_checks.h"

namespace tarnwick {
namespace {

// Folds `v` into `h`. The shifts of `h` make the result depend on order, so children hashed as (a,
// b) and (b, a) give different values.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t text_hash(std::string_view text) { return hash_string(text); }

// The node's own data (not its children): its kind and the names and values written in it.
// Patterns and subqueries are left out; the full comparison tells them apart.
std::uint64_t own_hash(const Expression& e) {
    // Starts from the kind, so nodes of different kinds that carry the same name or value hash
    // apart.
    std::uint64_t h = static_cast<std::uint64_t>(e.kind()) + 1;
    std::visit(
        [&h](const auto& n) {
            using T = std::remove_cvref_t<decltype(n)>;
            if constexpr (std::is_same_v<T, Expression::IntegerLiteral>) {
                h = mix(h, static_cast<std::uint64_t>(n.value));
            } else if constexpr (std::is_same_v<T, Expression::FloatLiteral>) {
                // Hashes the exact bit pattern of the double, so 1.5 and 1.0 differ, which a cast
                // to integer would not give.
                h = mix(h, std::bit_cast<std::uint64_t>(n.value));
            } else if constexpr (std::is_same_v<T, Expression::StringLiteral>) {
                h = mix(h, text_hash(n.value));
            } else if constexpr (std::is_same_v<T, Expression::BooleanLiteral>) {
                h = mix(h, n.value);
            } else if constexpr (std::is_same_v<T, Expression::Variable> ||
                                 std::is_same_v<T, Expression::Parameter>) {
                h = mix(h, text_hash(n.name));
            } else if constexpr (std::is_same_v<T, Expression::PropertyLookup>) {
                h = mix(h, text_hash(n.key));
            } else if constexpr (std::is_same_v<T, Expression::FunctionInvocation>) {
                h = mix(mix(h, text_hash(n.name)), n.distinct);
            } else if constexpr (std::is_same_v<T, Expression::ListComprehension> ||
                                 is_quantifier_v<T>) {
                h = mix(h, text_hash(n.variable));
            } else if constexpr (std::is_same_v<T, Expression::Reduce>) {
                h = mix(mix(h, text_hash(n.accumulator)), text_hash(n.variable));
            } else if constexpr (std::is_same_v<T, Expression::MapLiteral>) {
                // Only the keys are mixed here; the values are children and come in through
                // `leave`.
                for (const auto& entry : n.entries) h = mix(h, text_hash(entry.first));
            }
        },
        e.value);
    return h;
}

// Hashes every node of `root` bottom-up; each node's hash is its own data and its children's.
class ShapeHasher {
  public:
    explicit ShapeHasher(std::unordered_map<const Expression*, std::uint64_t>& out) : out_(out) {}

    bool enter(const Expression&) { return true; }
    // `leave` runs after every child has been left, so the top `children` entries of `stack_` are
    // this node's child hashes in order. For a + b: leave(a) pushes ha, leave(b) pushes hb, then
    // leave(+) counts 2, mixes ha and hb, and replaces both with one hash.
    void leave(const Expression& e) {
        std::size_t children = 0;
        for_each_child(e, [&children](const Expression&) { ++children; });
        std::uint64_t h = mix(own_hash(e), children);
        // Relies on `for_each_child` visiting exactly the children that `walk_expression` entered,
        // or the stack falls out of step.
        for (std::size_t i = stack_.size() - children; i < stack_.size(); ++i) {
            h = mix(h, stack_[i]);
        }
        stack_.resize(stack_.size() - children);
        stack_.push_back(h);
        out_[&e] = h;
    }

    // After a full walk, only the root's hash is left on the stack.
    std::uint64_t root_hash() const { return stack_.back(); }

  private:
    std::unordered_map<const Expression*, std::uint64_t>& out_;
    std::vector<std::uint64_t> stack_;
};

std::uint64_t hash_tree(const Expression& root,
                        std::unordered_map<const Expression*, std::uint64_t>& out) {
    ShapeHasher hasher(out);
    walk_expression(root, hasher);
    return hasher.root_hash();
}

}  // namespace

GroupingKeys::GroupingKeys(const std::vector<ProjectionItem>& items) {
    std::unordered_map<const Expression*, std::uint64_t> scratch;
    for (const ProjectionItem& item : items) {
        // An item holding an aggregate is not a grouping key, so it is never matched.
        if (contains_aggregate(item.expression)) continue;
        scratch.clear();
        // A multimap, because two items may share a hash, whether they collide or are written
        // alike.
        keys_.emplace(hash_tree(item.expression, scratch), Key{&item.expression, std::nullopt});
    }
}

void GroupingKeys::prepare(const Expression& root) {
    hashes_.clear();
    // With no keys nothing is hashed, so every later `matches` misses in `hashes_` and returns
    // false.
    if (!keys_.empty()) hash_tree(root, hashes_);
}

bool GroupingKeys::matches(const Expression& node) {
    auto hashed = hashes_.find(&node);
    if (hashed == hashes_.end()) return false;
    auto [first, last] = keys_.equal_range(hashed->second);
    if (first == last) return false;
    // The node's text is built only on a hash hit, and each key's text at most once.
    const std::string text = tree_text(node);
    for (auto it = first; it != last; ++it) {
        Key& key = it->second;
        if (!key.text) key.text = tree_text(*key.expression);
        if (*key.text == text) return true;
    }
    return false;
}

}  // namespace tarnwick
