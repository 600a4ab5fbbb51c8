// Which variables are bound, and to which labels or relationship types.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tarnwick {

// One label or type a variable was bound with. The kind says which: a name the schema has both
// as a label and as a type is read the way the variable was bound.
struct BoundName {
    std::string_view name;
    bool relationship = false;
};
using BoundList = std::vector<BoundName>;

// Names are views into the syntax tree, which outlives the validation. Small scopes search a
// vector; large ones add a hash index. The iteration order is never observed.
class Scope {
  public:
    const BoundList* find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }

    // Sets the variable's list, dropping any earlier binding.
    void bind_replace(std::string_view name, BoundList list);
    // Adds the variable with these names, or appends the names its list lacks.
    void bind_accumulate(std::string_view name, const std::vector<std::string>& names,
                         bool relationship);
    // Adds the variable with an empty list unless bound; true when it was added (the caller
    // erases it again when the construct ends).
    bool bind_temporary(std::string_view name);
    void erase(std::string_view name);

    std::size_t size() const { return entries_.size(); }
    // Every binding, in no particular order.
    const std::vector<std::pair<std::string_view, BoundList>>& entries() const { return entries_; }

  private:
    static constexpr std::size_t kIndexThreshold = 16;

    std::size_t position(std::string_view name) const;
    BoundList& add(std::string_view name);

    std::vector<std::pair<std::string_view, BoundList>> entries_;
    std::unordered_map<std::string_view, std::size_t> index_;  // filled past the threshold
};

}  // namespace tarnwick
