// Every draw is taken into a local, in the fixed order, before the text is
// assembled: a seed must give the same queries everywhere, including the
// draws whose result a shape then leaves out.
#include "generator/query_shapes.h"

#include <cstddef>
#include <utility>

#include "generator/query_pieces.h"

namespace tarnwick::generator_shapes {
namespace {

using namespace generator_pieces;

// A label draw, then a limit draw, e.g. "MATCH (n:Person) RETURN n LIMIT 7".
std::string match_return(CypherGenerator& g) {
    const std::string_view label = pick_label(g);
    const std::string limit = limit_suffix(g.rng_state);
    return concat({"MATCH (n:", label, ") RETURN n", limit});
}

std::string match_where_return(CypherGenerator& g) {
    const std::string_view label = pick_label(g);
    // pick_property draws only when the label has properties; otherwise the next draw is the
    // limit.
    const std::string* prop = pick_property(g, label);
    if (prop == nullptr) {
        // Without a property, the text and the draws are the same as match_return's.
        const std::string limit = limit_suffix(g.rng_state);
        return concat({"MATCH (n:", label, ") RETURN n", limit});
    }
    // The value is drawn before the limit, and the property name appears in both WHERE and RETURN.
    const std::string_view value = filter_value(g.rng_state);
    const std::string limit = limit_suffix(g.rng_state);
    return concat(
        {"MATCH (n:", label, ") WHERE n.", *prop, " = ", value, " RETURN n.", *prop, limit});
}

std::string create(CypherGenerator& g) {
    const std::string_view label = pick_label(g);
    // property_map's text starts with a space or is empty, so a label with no properties gives
    // "CREATE (n:Label) RETURN n".
    const std::string map = property_map(g, label);
    return concat({"CREATE (n:", label, map, ") RETURN n"});
}

std::string merge(CypherGenerator& g) {
    const std::string_view label = pick_label(g);
    const std::string map = property_map(g, label);
    // The draws match create's exactly, so the same state yields the same label and map, with only
    // the keyword differing.
    return concat({"MERGE (n:", label, map, ") RETURN n"});
}

std::string aggregation(CypherGenerator& g) {
    const std::string_view label = pick_label(g);
    const std::string* prop = pick_property(g, label);
    // Nothing is drawn beyond the label and the property; without a property the query counts
    // nodes instead.
    if (prop == nullptr) return concat({"MATCH (n:", label, ") RETURN count(n) AS result"});
    return concat({"MATCH (n:", label, ") RETURN count(n.", *prop, ") AS result"});
}

std::string_view pick_type(CypherGenerator& g) {
    // The index is taken over sorted_types, so the list must not be empty; both callers check this
    // before calling.
    return g.sorted_types[random_index(g.rng_state, g.sorted_types.size())];
}

// Source and target labels of a type; "Node" for a type the schema lacks.
std::pair<std::string, std::string> endpoints(const CypherGenerator& g, std::string_view type) {
    auto found = g.schema.rel_endpoints(type);
    if (!found) return {"Node", "Node"};
    return std::move(*found);
}

std::string match_relationship(CypherGenerator& g) {
    // With no relationship types, this falls back to a plain node match, with only the label
    // drawn.
    if (g.sorted_types.empty()) {
        const std::string_view label = pick_label(g);
        return concat({"MATCH (n:", label, ") RETURN n"});
    }
    const std::string_view type = pick_type(g);
    // The type is drawn first and the OPTIONAL chance second; endpoints reads the schema without
    // drawing.
    const std::string_view optional = chance(g.rng_state, kChanceQuarter) ? "OPTIONAL " : "";
    const auto [src, tgt] = endpoints(g, type);
    return concat({optional, "MATCH (a:", src, ")-[r:", type, "]->(b:", tgt, ") RETURN a, r, b"});
}

std::string create_relationship(CypherGenerator& g) {
    if (g.sorted_types.empty()) {
        const std::string_view label = pick_label(g);
        return concat({"CREATE (n:", label, ") RETURN n"});
    }
    const std::string_view type = pick_type(g);
    const auto [src, tgt] = endpoints(g, type);
    // Only the type is drawn; both endpoint nodes are matched before the edge between them is
    // created.
    return concat({"MATCH (a:", src, "),(b:", tgt, ") CREATE (a)-[r:", type, "]->(b) RETURN r"});
}

std::string match_set(CypherGenerator& g) {
    const std::string_view label = pick_label(g);
    const std::string* prop = pick_property(g, label);
    // Without a property no value is drawn, unlike distinct_return and order_by, which take their
    // later draws either way.
    if (prop == nullptr) return concat({"MATCH (n:", label, ") RETURN n"});
    // filter_value supplies the assigned value, so SET only ever assigns a string literal or a
    // parameter.
    const std::string_view value = filter_value(g.rng_state);
    return concat({"MATCH (n:", label, ") SET n.", *prop, " = ", value, " RETURN n"});
}

std::string match_delete(CypherGenerator& g) {
    const std::string_view label = pick_label(g);
    // At most one draw is made, for the label.
    return concat({"MATCH (n:", label, ") DETACH DELETE n"});
}

std::string with_chain(CypherGenerator& g) {
    const std::string_view label = pick_label(g);
    const std::string* prop = pick_property(g, label);
    // Nothing is drawn beyond the label and the property.
    if (prop == nullptr) return concat({"MATCH (n:", label, ") WITH n AS val RETURN count(*)"});
    return concat({"MATCH (n:", label, ") WITH n.", *prop, " AS val RETURN count(*)"});
}

std::string distinct_return(CypherGenerator& g) {
    const std::string_view label = pick_label(g);
    const std::string* prop = pick_property(g, label);
    // The limit is drawn before the branch, so both outputs consume the same draws.
    const std::string limit = limit_suffix(g.rng_state);
    if (prop == nullptr) return concat({"MATCH (n:", label, ") RETURN DISTINCT n", limit});
    return concat({"MATCH (n:", label, ") RETURN DISTINCT n.", *prop, limit});
}

std::string order_by(CypherGenerator& g) {
    const std::string_view label = pick_label(g);
    const std::string* prop = pick_property(g, label);
    // Drawn even without a property, to keep later queries in step.
    const std::string_view desc = chance(g.rng_state, kChanceHalf) ? "" : " DESC";
    const std::string limit = limit_suffix(g.rng_state);
    if (prop == nullptr) return concat({"MATCH (n:", label, ") RETURN n ORDER BY n", limit});
    return concat({"MATCH (n:", label, ") RETURN n ORDER BY n.", *prop, desc, limit});
}

std::string unwind(CypherGenerator& g) {
    const std::string_view label = pick_label(g);
    const std::string* prop = pick_property(g, label);
    // Drawn even with a property, to keep later queries in step.
    const std::string values = random_value_list(g.rng_state);
    // Without a property there is no MATCH: the drawn literal list is unwound instead and the
    // label goes unused.
    if (prop == nullptr) return concat({"UNWIND [", values, "] AS item RETURN item"});
    return concat({"MATCH (n:", label, ") UNWIND n.", *prop, " AS item RETURN item"});
}

// At the index of each type's name in kQueryTypes.
constexpr ShapeFn kShapes[] = {
#define TARNWICK_SHAPE(type) type,
    TARNWICK_QUERY_TYPES(TARNWICK_SHAPE)
#undef TARNWICK_SHAPE
};

}  // namespace

// This is an exact, case-sensitive linear search. The index found in kQueryTypes selects from
// kShapes, which the same macro builds in the same order.
ShapeFn find_shape(std::string_view query_type) {
    for (std::size_t i = 0; i < kQueryTypes.size(); ++i) {
        if (kQueryTypes[i] == query_type) return kShapes[i];
    }
    // A null result makes generate report the unknown query type.
    return nullptr;
}

}  // namespace tarnwick::generator_shapes
