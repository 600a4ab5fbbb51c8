// The property keys of several relationship types taken together, so that a key is looked up or
// searched once for all the types, not once per type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "schema/schema.h"
#include "util/string_hash.h"
#include "validator/suggestions.h"

namespace tarnwick {

// The keys of the types given, in their order; views into the schema, which must outlive it.
class TypeKeys {
  public:
    TypeKeys() : TypeKeys(std::span<const PropertySet* const>{}) {}
    explicit TypeKeys(std::span<const PropertySet* const> types);

    // Whether any of the types has the key.
    bool any_has(std::string_view key) const { return index_.contains(key); }

    // The first type before `before` that `takes` and that has a key close enough to `name` for
    // the "did you mean" search over that type's own keys to offer it; `before` when none does.
    std::size_t first_close(std::string_view name, std::size_t before,
                            const std::function<bool(std::size_t)>& takes) const;

  private:
    // Each distinct key once, numbered in order of the first type that has it.
    std::unordered_map<std::string_view, std::uint32_t, KeyedTextHash, std::equal_to<>> index_;
    std::vector<std::uint32_t> owners_begin_;  // key k's types: owners_ from owners_begin_[k]
    std::vector<std::uint32_t> owners_;        // ascending for each key
    std::vector<std::uint32_t> first_key_;     // by type: the first key no earlier type has
    CandidateList list_;                       // the keys by number
};

}  // namespace tarnwick
