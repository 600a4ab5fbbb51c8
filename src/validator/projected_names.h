// The names a projection binds and what each is bound with, decided once for WITH, RETURN and a
// CALL { }'s RETURN.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "parser/syntax/ast.h"
#include "util/indexed_vector.h"
#include "util/string_hash.h"
#include "validator/bound_list.h"
#include "validator/context.h"

namespace tarnwick {

// A projected name with the list of the variable it names (empty for any other value).
struct ProjectedName {
    std::string_view name;
    BoundList list;

    struct NameOf {
        std::string_view operator()(const ProjectedName& projected) const { return projected.name; }
    };
};

// Each name once, where it was first written.
using ProjectedNames = IndexedVector<ProjectedName, ProjectedName::NameOf, KeyedTextHash, true>;

// The name a projection item binds: its alias, else the name of a bare variable; else empty.
const std::string* projection_name(const ProjectionItem& item);

// What `items` project, their variables looked up where they stand: a later item of a name
// replaces the earlier one.
ProjectedNames projected_names(ValidationContext& context,
                               const std::vector<ProjectionItem>& items);

}  // namespace tarnwick
