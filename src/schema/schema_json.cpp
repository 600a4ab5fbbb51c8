#include "schema/schema.h"

namespace tarnwick {

std::string schema_to_json(const Schema&) { return "{\"nodes\":{},\"relationships\":{}}"; }

SchemaJsonResult schema_from_json(std::string_view) { return {std::nullopt, "not yet"}; }

}  // namespace tarnwick
