/*
 * Tests the Schema model on its own: sorted name listings, exact-match lookups, relationship
 * endpoints, insertion order of the underlying maps, copying and merge. The node and relationship
 * maps iterate in insertion order, while node_labels, rel_types and the property listings return
 * lists sorted by bytes.
 */
#include <gtest/gtest.h>

#include "schema/schema.h"
#include "support/schemas.h"

namespace tarnwick {
namespace {

using Names = std::vector<std::string>;

Schema sample() {
    Schema s = testing_support::worked_example();
    s.set_relationship("VISITED", "Tourist", "Planet", {});  // endpoints need not be labels
    return s;
}

// False when the type is unknown.
bool rel_has_property(const Schema& s, std::string_view rel_type, std::string_view key) {
    // find_relationship gives null for an unknown type, and the && tests that before reading the
    // property set.
    const RelationshipDef* def = s.find_relationship(rel_type);
    return def && def->property_set.contains(key);
}

// Lists a map's keys in its iteration order. On Schema::nodes that is insertion order, which the
// sorted listings hide.
template <class Map>
Names keys_in_order(const Map& map) {
    Names keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

TEST(SchemaListings, SortedByBytesAndEmptyForUnknownNames) {
    const Schema s = sample();
    EXPECT_EQ(s.node_labels(), (Names{"City", "Company", "Person"}));
    EXPECT_EQ(s.rel_types(), (Names{"LIVES_IN", "VISITED", "WORKS_FOR"}));
    struct Case {
        const char* name;
        Names node_props;
        Names rel_props;
    };
    // An unknown name and a name present without properties both give an empty list, so only
    // has_node_label tells them apart. Labels and types are looked up separately, which is why
    // WORKS_FOR has no node properties.
    const Case cases[] = {
        {"Person", {"age", "email", "name"}, {}},
        {"City", {}, {}},  // present without properties
        {"WORKS_FOR", {}, {"role", "since"}},
        {"person", {}, {}},  // case matters
        {"Person ", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.node_properties(c.name), c.node_props);
        EXPECT_EQ(s.rel_properties(c.name), c.rel_props);
    }
}

TEST(SchemaListings, ByteOrderPutsUpperCaseThenLowerCaseThenNonAscii) {
    Schema s;
    for (const char* label : {"apple", "Zebra", "Person", "PersonX", "\xC3\x84pfel"}) {
        s.set_node(label, {});
    }
    // Comparison is by unsigned byte. A prefix sorts first, "Z" (0x5A) comes before "a" (0x61),
    // and the 0xC3 lead byte of "Äpfel" comes after all ASCII.
    EXPECT_EQ(s.node_labels(), (Names{"Person", "PersonX", "Zebra", "apple", "\xC3\x84pfel"}));
}

TEST(SchemaLookups, MembershipIsExact) {
    const Schema s = sample();
    struct Case {
        const char* name;
        bool label;
        bool type;
    };
    const Case cases[] = {{"Person", true, false},   {"person", false, false},
                          {"Person ", false, false}, {"City", true, false},
                          {"LIVES_IN", false, true}, {"lives_in", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.has_node_label(c.name), c.label);
        EXPECT_EQ(s.has_rel_type(c.name), c.type);
    }
    EXPECT_TRUE(s.node_has_property("Person", "email"));
    EXPECT_FALSE(s.node_has_property("Person", "Email"));
    EXPECT_FALSE(s.node_has_property("Nobody", "name"));
    EXPECT_TRUE(rel_has_property(s, "WORKS_FOR", "since"));
    EXPECT_FALSE(rel_has_property(s, "LIVES_IN", "since"));
    EXPECT_FALSE(rel_has_property(s, "Person", "name"));
}

TEST(SchemaLookups, EndpointsAreReturnedUnchanged) {
    const Schema s = sample();
    EXPECT_EQ(s.rel_endpoints("VISITED"),
              std::make_pair(std::string("Tourist"), std::string("Planet")));
    ASSERT_TRUE(s.rel_endpoints("WORKS_FOR").has_value());
    EXPECT_EQ(s.rel_endpoints("WORKS_FOR")->second, "Company");
    // A node label is not a relationship type, so it has no endpoints.
    EXPECT_FALSE(s.rel_endpoints("Person").has_value());
}

TEST(SchemaLookups, EmptySchema) {
    const Schema s;
    EXPECT_TRUE(s.node_labels().empty());
    EXPECT_TRUE(s.rel_types().empty());
    EXPECT_FALSE(s.has_node_label(""));
    EXPECT_FALSE(s.has_rel_type(""));
    EXPECT_FALSE(s.rel_endpoints("").has_value());
}

TEST(SchemaLookups, SameTextAsLabelAndTypeIsListedInEach) {
    Schema s;
    s.set_node("Thing", {"a"});
    // The same text is a label and a type at once, each with its own property set.
    s.set_relationship("Thing", "Thing", "Thing", {"b"});
    EXPECT_EQ(s.node_labels(), Names{"Thing"});
    EXPECT_EQ(s.rel_types(), Names{"Thing"});
    EXPECT_EQ(s.node_properties("Thing"), Names{"a"});
    EXPECT_EQ(s.rel_properties("Thing"), Names{"b"});
}

TEST(SchemaOrder, InsertionOrderWithRepeatsKeepingFirstPlaceAndLastValue) {
    Schema s;
    s.set_node("B", {"x", "y", "x"});
    s.set_node("A", {"z"});
    // Setting a label again keeps its first position and replaces its properties rather than
    // adding to them. Duplicates within one list collapse to their first occurrence, as the
    // PropertySet below also shows.
    s.set_node("B", {"w"});
    EXPECT_EQ(keys_in_order(s.nodes), (Names{"B", "A"}));
    ASSERT_NE(s.find_node("B"), nullptr);
    EXPECT_EQ(s.find_node("B")->items(), Names{"w"});

    PropertySet set{"q", "p", "q", "r", "p"};
    EXPECT_EQ(set.items(), (Names{"q", "p", "r"}));
}

TEST(SchemaOrder, CopiesKeepOrderAndOwnTheirTexts) {
    Schema original;
    // Enough entries to make the index grow several times.
    Names expected;
    for (int i = 0; i < 300; ++i) {
        // 7919 shares no factor with 1000, so i*7919 mod 1000 differs for each i from 0 to 299.
        // That gives 300 distinct labels in scrambled order: i = 1 gives L919 and i = 2 gives
        // L838. No label can reach L1000.
        std::string label = "L" + std::to_string((i * 7919) % 1000);
        original.set_node(label, {"p" + std::to_string(i), "common"});
        expected.push_back(label);
    }
    Schema copy = original;
    // Resetting the original leaves the copy on its own; its order and every lookup must still
    // hold afterwards.
    original = Schema();
    EXPECT_EQ(keys_in_order(copy.nodes), expected);
    for (const std::string& label : expected) {
        ASSERT_TRUE(copy.node_has_property(label, "common")) << label;
    }
    EXPECT_FALSE(copy.has_node_label("L1000"));
}

TEST(SchemaMerge, UnitesLabelsTypesAndPropertySets) {
    Schema a;
    a.set_node("Person", {"name"});
    a.set_relationship("KNOWS", "Person", "Person", {"since"});
    Schema b;
    b.set_node("Movie", {"title"});
    b.set_node("Person", {"age", "name"});
    b.set_relationship("KNOWS", "City", "City", {"weight"});
    b.set_relationship("ACTED_IN", "Person", "Movie", {"role"});

    // The first argument's entries keep their places and property order, and new labels follow in
    // the second argument's order. Property sets are united, and for a type present in both, the
    // first argument's endpoints win.
    const Schema ab = merge(a, b);
    EXPECT_EQ(ab.node_labels(), (Names{"Movie", "Person"}));
    EXPECT_EQ(ab.node_properties("Person"), (Names{"age", "name"}));
    EXPECT_EQ(ab.node_properties("Movie"), Names{"title"});
    EXPECT_EQ(ab.rel_endpoints("KNOWS"),
              std::make_pair(std::string("Person"), std::string("Person")));
    EXPECT_EQ(ab.rel_properties("KNOWS"), (Names{"since", "weight"}));
    ASSERT_TRUE(ab.rel_endpoints("ACTED_IN").has_value());
    EXPECT_EQ(ab.rel_endpoints("ACTED_IN")->second, "Movie");
    // self's entries first, then the new ones in other's order
    EXPECT_EQ(keys_in_order(ab.nodes), (Names{"Person", "Movie"}));
    ASSERT_NE(ab.find_node("Person"), nullptr);
    EXPECT_EQ(ab.find_node("Person")->items(), (Names{"name", "age"}));

    // Swapping the arguments changes whose endpoints win but gives the same sorted property union.
    const Schema ba = merge(b, a);
    EXPECT_EQ(ba.rel_endpoints("KNOWS"), std::make_pair(std::string("City"), std::string("City")));
    EXPECT_EQ(ba.rel_properties("KNOWS"), (Names{"since", "weight"}));
    // Neither input changes.
    EXPECT_EQ(a.node_properties("Person"), Names{"name"});
    EXPECT_EQ(b.rel_properties("KNOWS"), Names{"weight"});
}

TEST(SchemaMerge, WithItselfGivesTheSameContent) {
    const Schema s = sample();
    // Merging a schema with itself adds no duplicates and moves nothing, so the JSON, which
    // follows insertion order, is unchanged.
    const Schema m = merge(s, s);
    EXPECT_EQ(schema_to_json(m), schema_to_json(s));
}

}  // namespace
}  // namespace tarnwick
