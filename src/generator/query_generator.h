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

#include "generator/random_source.h"
#include "schema/schema.h"
#include "util/cypher_error.h"
#include "util/ordered.h"

namespace tarnwick {

struct CypherGenerator {
    std::vector<std::string> sorted_labels;
    std::vector<std::string> sorted_types;
    Schema schema;                                          // own copy, read for endpoint labels
    OrderedMap<std::vector<std::string>> label_properties;  // label -> sorted names; looked up only
    RngState rng_state;
};

// The query types, in the order supported_types lists them. Each is also the name of the
// function that draws its shape, so the names and the dispatch come from this one list.
#define TARNWICK_QUERY_TYPES(X) \
    X(match_return)             \
    X(match_where_return)       \
    X(create)                   \
    X(merge)                    \
    X(aggregation)              \
    X(match_relationship)       \
    X(create_relationship)      \
    X(match_set)                \
    X(match_delete)             \
    X(with_chain)               \
    X(distinct_return)          \
    X(order_by)                 \
    X(unwind)

inline constexpr std::array kQueryTypes = {
#define TARNWICK_QUERY_TYPE_NAME(type) std::string_view(#type),
    TARNWICK_QUERY_TYPES(TARNWICK_QUERY_TYPE_NAME)
#undef TARNWICK_QUERY_TYPE_NAME
};

// Without a seed the state comes from operating-system randomness.
CypherGenerator new_generator(Schema schema, std::optional<std::uint64_t> seed);

using GenerateResult = std::variant<std::string, CypherError>;

// One query of `query_type`, advancing the state; an unknown type is a
// Generator error and draws nothing.
GenerateResult generate(CypherGenerator& generator, std::string_view query_type);

}  // namespace tarnwick
