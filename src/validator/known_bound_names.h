// What the schema knows of some names a variable is bound with, worked out once for every key
// read through the variable.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "schema/schema.h"
#include "validator/bound_list.h"
#include "validator/type_keys.h"

namespace tarnwick {

// The names in their bound order: node labels read as labels, relationship types as types; the
// names the schema lacks are left out, as they raise nothing.
struct KnownBoundNames {
    KnownBoundNames(const Schema& schema, const std::vector<BoundName>& names);

    std::vector<std::pair<std::string_view, const PropertySet*>> labels;
    std::size_t labels_before_types = 0;  // the labels bound before the first of the types
    std::vector<std::string_view> types;
    TypeKeys keys;  // of `types`, in their order
};

}  // namespace tarnwick
