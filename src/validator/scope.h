// Which variables are bound, and to which labels or relationship types.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/indexed_vector.h"
#include "util/string_hash.h"
#include "validator/bound_list.h"

namespace tarnwick {

struct WrittenName;

// The bindings made at one level: small levels search a vector, large ones add a hash index.
// Names are views into the syntax tree, which outlives the validation.
class ScopeLayer {
  public:
    struct Entry {
        std::string_view name;
        BoundList list;
    };

    Entry* find(std::string_view name);
    const Entry* find(std::string_view name) const;
    Entry& add(std::string_view name);
    void erase(std::string_view name);
    void clear();

    const std::vector<Entry>& entries() const { return entries_.items(); }

    bool sealed = false;       // hides the layers below
    std::uint32_t opened = 0;  // while above zero, a sealed layer lets the ones below show

  private:
    struct NameOf {
        std::string_view operator()(const Entry& entry) const { return entry.name; }
    };

    IndexedVector<Entry, NameOf, KeyedTextHash, true> entries_;
};

// The visible bindings: a stack of layers searched from the top down to the first sealed one.
// A construct that must not leak bindings pushes a layer and pops it, so no scope is ever
// copied; a WITH seals its level, so what came before it is hidden without being dropped.
// Bindings are always made in the top layer; a variable bound below gets an entry there only
// when its list grows, sharing the names it had.
class Scope {
  public:
    Scope() : layers_(1) { layers_.reserve(8); }
    // Scopes are layered, never copied: a copy per construct made long queries quadratic.
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    const BoundList* find(std::string_view name) const;
    const ScopeLayer::Entry* find_entry(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }

    // Sets the variable's list, dropping any earlier binding.
    void bind_replace(std::string_view name, BoundList list);
    // Adds the variable with these names, or appends the names its list lacks.
    void bind_accumulate(std::string_view name, const std::vector<WrittenName>& names,
                         bool relationship);
    void bind_accumulate(std::string_view name, const std::vector<std::string_view>& names,
                         bool relationship);
    // Adds the variable with an empty list unless bound; true when it was added (the caller
    // erases it again when the construct ends).
    bool bind_temporary(std::string_view name);
    // Removes a temporary binding from the top layer.
    void erase(std::string_view name);

    void push_layer() { layers_.emplace_back(); }
    void pop_layer() { layers_.pop_back(); }
    std::size_t depth() const { return layers_.size(); }
    ScopeLayer& layer(std::size_t at) { return layers_[at]; }
    ScopeLayer& top() { return layers_.back(); }

    // Every visible binding of the layers from `floor` up, once, the nearest first. When
    // `open_below` is given, it tells whether the layers under `floor` show through.
    std::vector<std::pair<std::string_view, const BoundList*>> visible(
        std::size_t floor = 0, bool* open_below = nullptr) const;

  private:
    template <class Names>
    void accumulate(std::string_view name, const Names& names, bool relationship);

    std::vector<ScopeLayer> layers_;
    std::uint32_t bindings_ = 0;  // the identities given so far
};

}  // namespace tarnwick
