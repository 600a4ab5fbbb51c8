// Writing the JSON form. Entries and property names follow insertion order.
#include "schema/schema.h"
#include "util/json_writer.h"

namespace tarnwick {
namespace {

// Writes a JSON array with a comma before every name but the first, each name quoted and escaped
// by append_json_string; an empty set gives [].
void append_names(std::string& out, const PropertySet& names) {
    out += '[';
    bool first = true;
    for (const std::string& name : names) {
        if (!first) out += ',';
        first = false;
        append_json_string(out, name);
    }
    out += ']';
}

}  // namespace

std::string schema_to_json(const Schema& schema) {
    std::string out = "{\"nodes\":{";
    bool first = true;
    // This walks the maps themselves rather than the sorted listings, so the output follows the
    // maps' own order.
    for (const auto& [label, properties] : schema.nodes) {
        if (!first) out += ',';
        first = false;
        append_json_string(out, label);
        out += ':';
        append_names(out, properties);
    }
    out += "},\"relationships\":{";
    first = true;
    for (const auto& [rel_type, def] : schema.relationships) {
        if (!first) out += ',';
        first = false;
        append_json_string(out, rel_type);
        // Each relationship becomes a three-element array, for example
        // "KNOWS":["Person","Person",["since"]].
        out += ":[";
        append_json_string(out, def.src_label);
        out += ',';
        append_json_string(out, def.tgt_label);
        out += ',';
        append_names(out, def.property_set);
        out += ']';
    }
    out += "}}";
    return out;
}

}  // namespace tarnwick
