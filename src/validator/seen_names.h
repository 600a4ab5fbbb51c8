// The names met so far: a plain vector while small, with a hash index once it grows, so a
// short list costs no allocation per name and a long one stays linear.
#pragma once

#include <functional>
#include <string_view>

#include "util/indexed_vector.h"
#include "util/string_hash.h"

namespace tarnwick {

class SeenNames {
  public:
    bool contains(std::string_view name) const { return names_.contains(name); }

    // Adds the name; false when it was already there.
    bool insert(std::string_view name) {
        if (contains(name)) return false;
        names_.push_back(name);
        return true;
    }

  private:
    IndexedVector<std::string_view, std::identity, KeyedTextHash> names_;
};

}  // namespace tarnwick
