/*
 * Checks the three text renderings of a Schema against exact expected strings: the aligned
 * plain-text prompt, Markdown tables and Cypher-style patterns. Most cases use the shared worked
 * example. The rest build small schemas to pin down sorting, padding, empty schemas, endpoints
 * that are not labels and empty property names.
 */
#include <gtest/gtest.h>

#include "schema/schema.h"
#include "support/schemas.h"

namespace tarnwick {
namespace {

using testing_support::worked_example;

// Pads the name field of the prompt. Every expected row pads ":" plus the name to 27 characters,
// so ":Company", at 8 characters, is followed by 19 blanks.
std::string blanks(int n) { return std::string(n, ' '); }

TEST(Render, PromptWorkedExample) {
    // Rows come sorted by name in both sections. A node without properties ends right after its
    // name, with no padding and no trailing spaces.
    const std::string lines[] = {
        "Graph Schema",
        "============",
        "",
        "Nodes",
        "-----",
        "  :City",
        "  :Company" + blanks(19) + "  founded, name",
        "  :Person" + blanks(20) + "  age, email, name",
        "",
        "Relationships",
        "-------------",
        "  :LIVES_IN" + blanks(18) + "  (Person)-->(City)",
        "  :WORKS_FOR" + blanks(17) + "  (Person)-->(Company)   role, since",
    };
    std::string expected;
    for (const std::string& line : lines) expected += line + "\n";
    EXPECT_EQ(to_prompt(worked_example()), expected);
}

// An empty property list shows as an em dash, and endpoints are joined by a right arrow.
TEST(Render, MarkdownWorkedExample) {
    EXPECT_EQ(to_markdown(worked_example()),
              "### Nodes\n"
              "\n"
              "| Label | Properties |\n"
              "|---|---|\n"
              "| :City | \u2014 |\n"
              "| :Company | founded, name |\n"
              "| :Person | age, email, name |\n"
              "\n"
              "### Relationships\n"
              "\n"
              "| Type | Source \u2192 Target | Properties |\n"
              "|---|---|---|\n"
              "| :LIVES_IN | :Person \u2192 :City | \u2014 |\n"
              "| :WORKS_FOR | :Person \u2192 :Company | role, since |\n");
}

TEST(Render, CypherContextWorkedExample) {
    EXPECT_EQ(to_cypher_context(worked_example()),
              "// Node labels and their properties\n"
              "(:City)\n"
              "(:Company {founded, name})\n"
              "(:Person {age, email, name})\n"
              "\n"
              "// Relationship types\n"
              "(:Person)-[:LIVES_IN]->(:City)\n"
              "(:Person)-[:WORKS_FOR {role, since}]->(:Company)\n");
}

TEST(Render, EmptySchemaGivesHeadersAlone) {
    const Schema s;
    EXPECT_EQ(to_prompt(s),
              "Graph Schema\n============\n\nNodes\n-----\n\nRelationships\n"
              "-------------\n");
    EXPECT_EQ(to_markdown(s),
              "### Nodes\n\n| Label | Properties |\n|---|---|\n\n### "
              "Relationships\n\n| Type | Source \u2192 Target | Properties "
              "|\n|---|---|---|\n");
    EXPECT_EQ(to_cypher_context(s),
              "// Node labels and their properties\n\n// Relationship "
              "types\n");
}

// The pad counts UTF-8 code points, not bytes: ":Äpfel" is six characters in seven bytes, so 21
// blanks bring it to 27. A name of 26 or more characters gets no pad and is never shortened.
TEST(Render, PromptFieldCountsCodePointsAndNeverCuts) {
    struct Case {
        std::string label;
        std::string line;
    };
    const std::string l26(26, 'L'), l30(30, 'L');
    const Case cases[] = {
        {"\xC3\x84pfel", "  :\xC3\x84pfel" + blanks(21) + "  p\n"},  // five characters, six bytes
        {l26, "  :" + l26 + "  p\n"},
        {l30, "  :" + l30 + "  p\n"},
        {"a|b {c}\nd", "  :a|b {c}\nd" + blanks(17) + "  p\n"},  // written as stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Schema s;
        s.set_node(c.label, {"p"});
        const std::string text = to_prompt(s);
        // The case line already ends in a newline, so the extra one matches the blank line before
        // Relationships. This checks that the node is the only row directly under the Nodes
        // underline.
        EXPECT_NE(text.find("-----\n" + c.line + "\n"), std::string::npos) << text;
    }
}

TEST(Render, TypeWithoutPropertiesKeepsItsFieldAndEndpointsStayAsGiven) {
    Schema s;
    // The relationship is set before any node exists and names a source that never becomes a
    // label; the renderers write it unchanged.
    s.set_relationship("R", "NotALabel", "apple", {});
    s.set_node("apple", {});
    s.set_node("Zebra", {"stripes"});
    // Bytes decide the order, so "Zebra" precedes "apple". A node with no properties loses its
    // pad, but a relationship keeps it because its endpoints column follows.
    EXPECT_EQ(to_prompt(s),
              "Graph Schema\n============\n\nNodes\n-----\n"
              "  :Zebra" +
                  blanks(21) +
                  "  stripes\n"
                  "  :apple\n"
                  "\nRelationships\n-------------\n"
                  "  :R" +
                  blanks(25) + "  (NotALabel)-->(apple)\n");
    EXPECT_EQ(to_cypher_context(s),
              "// Node labels and their properties\n(:Zebra {stripes})\n"
              "(:apple)\n\n// Relationship types\n"
              "(:NotALabel)-[:R]->(:apple)\n");
    EXPECT_NE(to_markdown(s).find("| :R | :NotALabel \u2192 :apple | \u2014 |\n"),
              std::string::npos);
}

TEST(Render, EmptyPropertyNameStillCountsAsAProperty) {
    Schema s;
    s.set_node("A", {"", "b"});
    // An empty name still counts as a property, so the braces stay and the list starts with a bare
    // separator.
    EXPECT_NE(to_cypher_context(s).find("(:A {, b})\n"), std::string::npos);
    EXPECT_NE(to_markdown(s).find("| :A | , b |\n"), std::string::npos);
}

}  // namespace
}  // namespace tarnwick
