/*
 * Builds a query generator from a schema, draws each query through the shape function named by its
 * query type, and caches the schema's labels, relationship types and per-label property lists. The
 * generator then owns its schema copy and its random state. Each generate call advances that state
 * through the chosen shape.
 */
#include "generator/query_generator.h"

#include <utility>

#include "generator/query_shapes.h"

namespace tarnwick {

CypherGenerator new_generator(Schema schema, std::optional<std::uint64_t> seed) {
    CypherGenerator g;
    g.sorted_labels = schema.node_labels();
    g.sorted_types = schema.rel_types();
    for (const std::string& label : g.sorted_labels) {
        g.label_properties.insert_or_assign(label, schema.node_properties(label));
    }
    // A given seed makes the whole query sequence reproducible; without one each generator gets
    // fresh state.
    g.rng_state = seed ? seed_state(*seed) : seed_state_from_os();
    // The schema is moved only after the reads above, so those reads never see a moved-from
    // object.
    g.schema = std::move(schema);
    return g;
}

GenerateResult generate(CypherGenerator& generator, std::string_view query_type) {
    generator_shapes::ShapeFn shape = generator_shapes::find_shape(query_type);
    if (shape == nullptr) {
        // The lookup fails before any draw, so rng_state is left unchanged.
        return CypherError::generator("Unknown query type: " + std::string(query_type));
    }
    return shape(generator);
}

}  // namespace tarnwick
