// The three text renderings. All read the sorted listings only, so their output
// depends on the schema's content alone.
#include <string>
#include <vector>

#include "schema/schema.h"

namespace tarnwick {
namespace {

// Width of the name column in to_prompt, counted in code points; a name of this width or more gets
// no padding at all.
constexpr std::size_t kNameField = 26;

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += names[i];
    }
    return out;
}

// Code points, counted as the bytes that do not continue a UTF-8 sequence.
std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    // A byte whose top two bits are 10 continues a sequence and adds nothing. For example, "é" is
    // 0xC3 0xA9: 0xA9 & 0xC0 is 0x80, so only 0xC3 counts and the result is 1.
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The name left-aligned in a field of 26 characters; longer names are kept whole.
void append_field(std::string& out, std::string_view name) {
    out += name;
    const std::size_t width = char_count(name);
    // For example, "Person" has 6 code points and gets 20 spaces. A 30-character name gets none,
    // and the caller's two following spaces still keep it apart from what comes next.
    if (width < kNameField) out.append(kNameField - width, ' ');
}

}  // namespace

std::string to_prompt(const Schema& schema) {
    std::string out = "Graph Schema\n============\n\nNodes\n-----\n";
    for (const std::string& label : schema.node_labels()) {
        const std::vector<std::string> properties = schema.node_properties(label);
        out += "  :";
        // A label with no properties is written bare, without padding, so the line carries no
        // trailing spaces.
        if (properties.empty()) {
            out += label;
        } else {
            append_field(out, label);
            out += "  ";
            out += joined(properties);
        }
        out += '\n';
    }
    out += "\nRelationships\n-------------\n";
    for (const std::string& rel_type : schema.rel_types()) {
        // Every name from rel_types() is a key of the relationships map, so this look-up finds its
        // entry.
        const RelationshipDef& def = *schema.find_relationship(rel_type);
        const std::vector<std::string> properties = schema.rel_properties(rel_type);
        out += "  :";
        append_field(out, rel_type);
        out += "  (" + def.src_label + ")-->(" + def.tgt_label + ")";
        if (!properties.empty()) out += "   " + joined(properties);
        out += '\n';
    }
    return out;
}

std::string to_markdown(const Schema& schema) {
    // An empty list becomes an em dash, so no table cell is left blank.
    auto list_or_dash = [](const std::vector<std::string>& names) {
        return names.empty() ? std::string("\u2014") : joined(names);
    };
    std::string out = "### Nodes\n\n| Label | Properties |\n|---|---|\n";
    for (const std::string& label : schema.node_labels()) {
        out += "| :" + label + " | " + list_or_dash(schema.node_properties(label)) + " |\n";
    }
    out += "\n### Relationships\n\n| Type | Source \u2192 Target | Properties |\n|---|---|---|\n";
    for (const std::string& rel_type : schema.rel_types()) {
        const RelationshipDef& def = *schema.find_relationship(rel_type);
        out += "| :" + rel_type + " | :" + def.src_label + " \u2192 :" + def.tgt_label + " | " +
               list_or_dash(schema.rel_properties(rel_type)) + " |\n";
    }
    return out;
}

std::string to_cypher_context(const Schema& schema) {
    std::string out = "// Node labels and their properties\n";
    for (const std::string& label : schema.node_labels()) {
        const std::vector<std::string> properties = schema.node_properties(label);
        out += "(:" + label;
        if (!properties.empty()) out += " {" + joined(properties) + "}";
        out += ")\n";
    }
    out += "\n// Relationship types\n";
    for (const std::string& rel_type : schema.rel_types()) {
        const RelationshipDef& def = *schema.find_relationship(rel_type);
        const std::vector<std::string> properties = schema.rel_properties(rel_type);
        // For example, KNOWS from Person to Person with property since gives (:Person)-[:KNOWS
        // {since}]->(:Person).
        out += "(:" + def.src_label + ")-[:" + rel_type;
        if (!properties.empty()) out += " {" + joined(properties) + "}";
        out += "]->(:" + def.tgt_label + ")\n";
    }
    return out;
}

}  // namespace tarnwick
