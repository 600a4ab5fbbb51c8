// The query generator: random Cypher queries of thirteen fixed shapes whose
// labels, types and property names come from a schema.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cypher_error.h"
#include "generator/random_source.h"
#include "schema/schema.h"
#include "util/ordered.h"

namespace tarnwick {

struct CypherGenerator {
    std::vector<std::string> sorted_labels;
    std::vector<std::string> sorted_types;
    Schema schema;                                          // own copy, read for endpoint labels
    OrderedMap<std::vector<std::string>> label_properties;  // label -> sorted names; looked up only
    RngState rng_state;
};

// The thirteen query type names, in the order supported_types lists them.
inline constexpr std::array<std::string_view, 13> kQueryTypes = {
    "match_return",
    "match_where_return",
    "create",
    "merge",
    "aggregation",
    "match_relationship",
    "create_relationship",
    "match_set",
    "match_delete",
    "with_chain",
    "distinct_return",
    "order_by",
    "unwind",
};

// Without a seed the state comes from operating-system randomness.
CypherGenerator new_generator(Schema schema, std::optional<std::uint64_t> seed);

using GenerateResult = std::variant<std::string, CypherError>;

// One query of `query_type`, advancing the state; an unknown type is a
// Generator error and draws nothing.
GenerateResult generate(CypherGenerator& generator, std::string_view query_type);

}  // namespace tarnwick
