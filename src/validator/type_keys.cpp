#include "validator/type_keys.h"

#include <algorithm>
#include <utility>

#include "validator/work_meter.h"

namespace tarnwick {

TypeKeys::TypeKeys(std::span<const PropertySet* const> types)
    // The list is made last, from the keys that the members declared before it number.
    : list_([&] {
          // Numbered at first sight, so a key's number follows the first type that has it.
          std::vector<std::pair<std::string_view, std::uint32_t>> keys;
          std::vector<std::pair<std::uint32_t, std::uint32_t>> owned;  // (key, type)
          first_key_.reserve(types.size() + 1);
          for (std::size_t t = 0; t < types.size(); ++t) {
              first_key_.push_back(static_cast<std::uint32_t>(keys.size()));
              WorkMeter::count(types[t]->size() + 1);
              for (const std::string& key : *types[t]) {
                  const auto number = static_cast<std::uint32_t>(keys.size());
                  auto [at, added] = index_.try_emplace(key, number);
                  if (added) keys.emplace_back(key, number);
                  owned.emplace_back(at->second, static_cast<std::uint32_t>(t));
              }
          }
          first_key_.push_back(static_cast<std::uint32_t>(keys.size()));
          // Grouped by key, each key's types kept in ascending order.
          owners_begin_.assign(keys.size() + 1, 0);
          for (const auto& [key, type] : owned) ++owners_begin_[key + 1];
          for (std::size_t k = 0; k < keys.size(); ++k) owners_begin_[k + 1] += owners_begin_[k];
          owners_.resize(owned.size());
          std::vector<std::uint32_t> next(owners_begin_.begin(), owners_begin_.end() - 1);
          for (const auto& [key, type] : owned) owners_[next[key]++] = type;
          return CandidateList(keys);
      }()) {}

std::size_t TypeKeys::first_close(std::string_view name, std::size_t before,
                                  const std::function<bool(std::size_t)>& takes) const {
    const std::size_t types = first_key_.size() - 1;
    // A key's types all come at or after the one that numbered it, so keys numbered by a type
    // at or after the best so far cannot better it.
    auto keys_before = [&] { return first_key_[std::min(before, types)]; };
    list_.each_close(name, keys_before(), [&](std::uint32_t key) {
        for (std::uint32_t at = owners_begin_[key]; at < owners_begin_[key + 1]; ++at) {
            WorkMeter::count();
            const std::uint32_t type = owners_[at];
            if (type >= before) break;
            if (takes(type)) {
                before = type;
                break;
            }
        }
        return keys_before();
    });
    return before;
}

}  // namespace tarnwick
