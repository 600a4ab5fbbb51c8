// Where the correctable names were written: labels, types, pattern map keys, look-up keys and
// the names of SET and REMOVE items each keep the byte offset the builder read them from.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "support/syntax_support.h"

namespace tarnwick::testing {
namespace {

using Placed = std::pair<TextOffset, std::string>;  // offset, name

// `marked` with every "^" taken out, and the offsets the marks stood before.
std::pair<std::string, std::vector<TextOffset>> unmark(std::string_view marked) {
    std::pair<std::string, std::vector<TextOffset>> out;
    for (char c : marked) {
        if (c == '^') {
            out.second.push_back(static_cast<TextOffset>(out.first.size()));
        } else {
            out.first += c;
        }
    }
    return out;
}

void add_list(std::vector<Placed>& out, const std::vector<WrittenName>& names) {
    for (const WrittenName& name : names) out.emplace_back(name.offset, name.text);
}

// The keys of a pattern's map, where it has one.
void add_map(std::vector<Placed>& out, const Box<Properties>& properties) {
    if (!properties) return;
    const auto& map = std::get<Properties::Map>(properties->value);
    for (const WrittenKey& key : properties->written_keys) {
        ASSERT_LT(key.entry, map.size());
        out.emplace_back(key.offset, (map.begin() + key.entry)->first);
    }
}

void add_node(std::vector<Placed>& out, const NodePattern& node) {
    add_list(out, node.labels);
    add_map(out, node.properties);
}

void add_lookups(std::vector<Placed>& out, const Expression& root) {
    struct Visitor {
        std::vector<Placed>& out;
        bool enter(const Expression& e) {
            if (const auto* lookup = e.get_if<Expression::PropertyLookup>())
                out.emplace_back(lookup->key.offset, lookup->key.text);
            return true;
        }
        void leave(const Expression&) {}
    };
    walk_expression(root, Visitor{out});
}

// The names of the statement the test below builds, with their places, by place.
std::vector<Placed> placed_names(const Statement& s) {
    std::vector<Placed> placed;
    const auto& single = std::get<SinglePartQuery>(s.query.first.value);
    const auto& match = std::get<ReadingClause::Match>(single.reading_clauses.at(0).value);
    const PatternElement& element = match.pattern.at(0).element;
    add_node(placed, element.start);
    const RelationshipPattern& rel = element.chain.at(0).relationship;
    add_list(placed, rel.types);
    add_map(placed, rel.properties);
    add_node(placed, element.chain.at(0).node);
    if (match.where_clause) add_lookups(placed, *match.where_clause);
    const auto& set = std::get<UpdatingClause::Set>(single.updating_clauses.at(0).value);
    const auto& set_property = std::get<SetItem::Property>(set.items.at(0).value);
    add_list(placed, set_property.keys);
    const auto& set_labels = std::get<SetItem::Labels>(set.items.at(1).value);
    add_list(placed, set_labels.labels);
    const auto& remove = std::get<UpdatingClause::Remove>(single.updating_clauses.at(1).value);
    const auto& remove_property = std::get<RemoveItem::Property>(remove.items.at(0).value);
    add_list(placed, remove_property.keys);
    const auto& remove_labels = std::get<RemoveItem::Labels>(remove.items.at(1).value);
    add_list(placed, remove_labels.labels);
    if (const Expression* item = first_return_item(s)) add_lookups(placed, *item);
    std::sort(placed.begin(), placed.end());
    return placed;
}

// Names in every kind of place the correction reaches, with blanks, a comment, backticks, a
// label written twice and a map key written twice. Map literal keys are not correctable names.
// A copy of the tree keeps every place.
TEST(NameOffsets, EveryCorrectableNameKeepsWhereItWasWritten) {
    const auto [query, expected] = unmark(
        "MATCH (a: ^A:^`B c` /* :X */ :^A {^k: 1, ^j: 2, ^k: 3})-[r:^T|:^U {^w: 0}]->(b) "
        "WHERE a.^k.^j = 1 SET a.^k.^j = 2, b:^C:^D, b = {k: 1} REMOVE a.^w, b:^E "
        "RETURN {m: b.^k}");
    const Statement s = built(query);
    const Statement copy = s;
    for (const Statement* tree : {&s, &copy}) {
        std::vector<TextOffset> offsets;
        for (const auto& [offset, name] : placed_names(*tree)) {
            offsets.push_back(offset);
            EXPECT_EQ(query.substr(offset, name.size()), name) << "at " << offset;
        }
        EXPECT_EQ(offsets, expected);
    }

    // The repeated key is one entry, reached from both places.
    const auto& single = std::get<SinglePartQuery>(s.query.first.value);
    const auto& match = std::get<ReadingClause::Match>(single.reading_clauses.at(0).value);
    const auto& properties = match.pattern.at(0).element.start.properties;
    ASSERT_TRUE(properties.has_value());
    const auto& written = properties->written_keys;
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].entry, 0u);
    EXPECT_EQ(written[1].entry, 1u);
    EXPECT_EQ(written[2].entry, 0u);
}

}  // namespace
}  // namespace tarnwick::testing
