/*
 * Builds, for the items of a projection, each bound name with the bound list of its value:
 * `projection_name` picks the name, and `projected_names` keeps one entry per name, looked up in
 * the current context.
 */
#include "validator/projected_names.h"

#include <cstddef>
#include <utility>

#include "validator/expression_checks.h"

namespace tarnwick {

const std::string* projection_name(const ProjectionItem& item) {
    if (item.alias) return &*item.alias;
    if (const auto* variable = item.expression.get_if<Expression::Variable>()) {
        return &variable->name;
    }
    return nullptr;
}

ProjectedNames projected_names(ValidationContext& context,
                               const std::vector<ProjectionItem>& items) {
    ProjectedNames projected;
    for (const ProjectionItem& item : items) {
        const std::string* name = projection_name(item);
        // An item with no alias that is not a bare variable binds no name.
        if (!name) continue;
        const BoundList* found = bound_list_of(context, item.expression);
        // A value that is not a bound variable gets an empty list.
        BoundList list = found ? *found : BoundList{};
        const std::size_t at = projected.position(*name);
        if (at == ProjectedNames::npos) {
            projected.push_back({*name, std::move(list)});
        } else {
            // The name keeps its first position but takes the later item's list: in RETURN a, b AS
            // a, the entry for a holds b's list.
            projected[at].list = std::move(list);
        }
    }
    return projected;
}

}  // namespace tarnwick
