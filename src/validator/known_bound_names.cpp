/*
 * Looks up each bound name once in the schema, as a label or as a relationship type, keeping only
 * the known ones. It records how many labels precede the first known type, and builds `TypeKeys`
 * from the types' property sets in the same order.
 */
#include "validator/known_bound_names.h"

namespace tarnwick {

KnownBoundNames::KnownBoundNames(const Schema& schema, const std::vector<BoundName>& names) {
    std::vector<const PropertySet*> type_keys;
    for (const BoundName& name : names) {
        if (!name.relationship) {
            if (const PropertySet* properties = schema.find_node(name.name)) {
                labels.emplace_back(name.name, properties);
                if (types.empty()) labels_before_types = labels.size();
            }
        } else if (const RelationshipDef* def = schema.find_relationship(name.name)) {
            types.push_back(name.name);
            type_keys.push_back(&def->property_set);
        }
    }
    if (types.empty()) labels_before_types = labels.size();
    keys = TypeKeys(type_keys);
}

}  // namespace tarnwick
