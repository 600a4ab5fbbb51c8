// A set of names that is a plain vector while small and adds a hash index once it grows, so a
// short list costs no allocation per name and a long one stays linear.
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "util/string_hash.h"

namespace tarnwick {

class SeenNames {
  public:
    bool contains(std::string_view name) const {
        if (!index_.empty()) return index_.contains(name);
        for (std::string_view seen : names_) {
            if (seen == name) return true;
        }
        return false;
    }

    // Adds the name; false when it was already there.
    bool insert(std::string_view name) {
        if (contains(name)) return false;
        names_.push_back(name);
        if (!index_.empty()) {
            index_.insert(name);
        } else if (names_.size() > kIndexThreshold) {
            index_.insert(names_.begin(), names_.end());
        }
        return true;
    }

  private:
    static constexpr std::size_t kIndexThreshold = 16;

    std::vector<std::string_view> names_;
    std::unordered_set<std::string_view, KeyedTextHash> index_;
};

}  // namespace tarnwick
