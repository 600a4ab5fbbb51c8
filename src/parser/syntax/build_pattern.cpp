// Patterns: parts, elements with their hops, node and relationship patterns,
// hop ranges, and the property maps they share with map literals.

#include "parser/syntax/builders.h"
#include "parser/syntax/literal_values.h"

namespace tarnwick::syntax {

// One PatternPart for each pattern_part child, in tree order, each built by build_pattern_part
// through build_each.
std::vector<PatternPart> build_pattern(const ParseTree& tree, Index node) {
    return build_each(tree, node, Rule::pattern_part, build_pattern_part);
}

[[gnu::noinline]] PatternPart build_pattern_part(const ParseTree& tree, Index node) {
    // The static_assert stops the build when PatternPart gains or loses a member, so a new field
    // cannot go unfilled here; every builder below keeps the same guard for its own type.
    static_assert(listed::member_count<PatternPart> == 2);
    PatternPart part;
    bool has_element = false;
    // The path variable is optional and leaves path_variable at its default when absent; if
    // several children of one rule appear, the last one wins.
    for (Index c : children(tree, node)) {
        if (tree.rule(c) == Rule::variable) {
            part.path_variable = text_of(tree, c);
        } else if (tree.rule(c) == Rule::pattern_element) {
            part.element = build_pattern_element(tree, c);
            has_element = true;
        } else {
            unknown_child(tree, node, c);
        }
    }
    // has_element, not the element's contents, tells whether an element child was seen; with none
    // the part is rejected.
    if (!has_element) fail("Pattern part missing element");
    return part;
}

[[gnu::noinline]] PatternElement build_pattern_element(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<PatternElement> == 2);
    // The first child decides the shape: a shortest_path_call wrapping the whole path, or a
    // node_pattern that starts it.
    const Index first = child_at(tree, node, 0);
    if (first == kNoNode) fail("Pattern element missing node");
    PatternElement element;
    if (tree.rule(first) == Rule::shortest_path_call) {
        // The path inside shortestPath() reads as an ordinary element.
        expect_children(tree, node, {Rule::shortest_path_call});
        // Inside the call its first child is the start node, and hops are scanned among the call's
        // own children after it, bounded by the call's subtree.
        const Index start = child_at(tree, first, 0);
        if (start == kNoNode) fail("shortestPath missing node");
        expect_rule(tree, first, start, Rule::node_pattern);
        element.start = build_node_pattern(tree, start);
        // subtree_end of a node is the index just past its subtree, which is also its next
        // sibling's index, so the hop scan starts right after the start node.
        pair_hops(tree, first, tree.node(start).subtree_end, element.chain);
        return element;
    }
    expect_rule(tree, node, first, Rule::node_pattern);
    element.start = build_node_pattern(tree, first);
    pair_hops(tree, node, tree.node(first).subtree_end, element.chain);
    return element;
}

// Pairs each relationship with the node after it. For (a)-[r]->(b)-[s]->(c), with a already built
// by the caller, r opens a hop, b closes it, s opens another and c closes it, so chain gets {r,b}
// then {s,c}. Stepping by subtree_end visits only direct children and skips their descendants.
void pair_hops(const ParseTree& tree, Index parent, Index first, std::vector<PatternHop>& chain) {
    static_assert(listed::member_count<PatternHop> == 2);
    // The pending relationship waits as the last hop, its node still empty.
    bool pending = false;
    const Index end = tree.node(parent).subtree_end;
    std::size_t relationships = 0;
    // A first pass counts relationships so one reserve covers every hop added; chain may already
    // hold entries, hence its size is added.
    for (Index c = first; c < end; c = tree.node(c).subtree_end)
        relationships += tree.rule(c) == Rule::relationship_pattern;
    chain.reserve(chain.size() + relationships);
    for (Index c = first; c < end; c = tree.node(c).subtree_end) {
        if (tree.rule(c) == Rule::relationship_pattern) {
            // Two relationships in a row share one hop: the later one overwrites the earlier,
            // which is lost.
            if (!pending) chain.emplace_back();
            chain.back().relationship = build_relationship_pattern(tree, c);
            pending = true;
        } else if (tree.rule(c) == Rule::node_pattern) {
            if (pending) {
                chain.back().node = build_node_pattern(tree, c);
                pending = false;
            } else {
                (void)build_node_pattern(tree, c);  // built for its failures, then dropped
            }
        } else {
            unknown_child(tree, parent, c);
        }
    }
    // A relationship with no node after it would leave a hop whose node is empty; it is removed,
    // so every hop in chain holds both parts.
    if (pending) chain.pop_back();
}

// Variable, labels and properties are each optional and may come in any order; labels are appended
// to the list, while a repeated variable or properties child replaces the earlier one.
[[gnu::noinline]] NodePattern build_node_pattern(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<NodePattern> == 3);
    NodePattern pattern;
    for (Index c : children(tree, node)) {
        switch (tree.rule(c)) {
            case Rule::variable:
                pattern.variable = text_of(tree, c);
                break;
            case Rule::node_labels:
                collect_label_names(tree, c, pattern.labels);
                break;
            case Rule::properties:
                pattern.properties = build_properties(tree, c);
                break;
            default:
                unknown_child(tree, node, c);
                break;
        }
    }
    return pattern;
}

[[gnu::noinline]] RelationshipPattern build_relationship_pattern(const ParseTree& tree,
                                                                 Index node) {
    static_assert(listed::member_count<RelationshipPattern> == 5);
    RelationshipPattern pattern;
    // Arrow children only set flags; the direction is chosen after the loop, once both ends are
    // known. For -[r]-> only right is set, giving Outgoing; for <-[r]- only left, giving Incoming.
    bool left = false, right = false;
    for (Index c : children(tree, node)) {
        switch (tree.rule(c)) {
            case Rule::left_arrow:
                left = true;
                break;
            case Rule::right_arrow:
                right = true;
                break;
            case Rule::variable:
                pattern.variable = text_of(tree, c);
                break;
            case Rule::rel_types:
                collect_rel_type_names(tree, c, pattern.types);
                break;
            case Rule::range_literal:
                pattern.range = read_hop_range(tree, c);
                break;
            case Rule::properties:
                pattern.properties = build_properties(tree, c);
                break;
            default:
                unknown_child(tree, node, c);
                break;
        }
    }
    // An arrow at both ends ("<-->") matches either way, as no arrow does.
    pattern.direction = left == right ? Direction::Undirected
                        : left        ? Direction::Incoming
                                      : Direction::Outgoing;
    return pattern;
}

// Reads the bounds from the integer literals: *2..5 gives {2,5}, *2.. gives {2, no upper} and *2
// gives {2,2}, while a range with no integer literal returns a default HopRange.
HopRange read_hop_range(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<HopRange> == 2);
    // The bounds come from the integer_literal children: the node's text may
    // hold comments, which must not hide a bound.
    expect_children(tree, node, {Rule::integer_literal});
    const Index lower = child_of_rule(tree, node, Rule::integer_literal);
    if (lower == kNoNode) return {};
    std::optional<std::int64_t> low = hop_bound_value(tree.node_text(lower));
    Index upper = next_child(tree, node, lower);
    while (upper != kNoNode && tree.rule(upper) != Rule::integer_literal)
        upper = next_child(tree, node, upper);
    if (upper != kNoNode) return {low, hop_bound_value(tree.node_text(upper))};
    // offset_in turns the lower bound's end into an offset within this node, where a following ..
    // marks an open upper bound; without it the single number fixes both ends.
    if (keyword_follows(tree, node, offset_in(tree, node, tree.end(lower)), "..")) return {low, {}};
    return {low, low};
}

[[gnu::noinline]] Properties build_properties(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<Properties> == 3);
    static_assert(listed::member_count<Properties::Parameter> == 1);
    const Index first = child_at(tree, node, 0);
    if (first == kNoNode) fail("Empty properties");
    expect_children(tree, node, {tree.rule(first)});  // one child, decided below
    if (tree.rule(first) == Rule::map_literal) {
        Properties properties;
        // The map reader records where each key was written and keeps aside the values a repeated
        // key replaced.
        properties.value =
            read_map_literal(tree, first, &properties.written_keys, properties.dropped);
        return properties;
    }
    if (tree.rule(first) == Rule::parameter) {
        std::string_view name = tree.node_text(first);
        while (!name.empty() && name.front() == '$') name.remove_prefix(1);
        return {Properties::Parameter{std::string(name)}, {}, {}};
    }
    fail("Unknown properties type");
}

[[gnu::noinline]] Expression::MapLiteral build_map_literal(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<Expression::MapLiteral> == 2);
    Expression::MapLiteral map;
    // Passing nullptr skips recording key positions, which only the properties builder asks for.
    map.entries = read_map_literal(tree, node, nullptr, map.dropped);
    return map;
}

// Builds the map pair by pair. For {a:1, b:2, a:3} the map ends with a→3 and b→2, dropped holds 1,
// and written, when given, gets entries 0, 1 and 0, each with its key's start position.
PropertyMap read_map_literal(const ParseTree& tree, Index node, std::vector<WrittenKey>* written,
                             DroppedValues& dropped) {
    PropertyMap map;
    for (Index pair : children(tree, node)) {
        if (tree.rule(pair) != Rule::property_key_value_pair) {
            unknown_child(tree, node, pair);
            continue;
        }
        const Index key = child_at(tree, pair, 0);
        if (key == kNoNode) fail("Map missing key");
        const Index value = next_child(tree, pair, key);
        if (value == kNoNode) fail("Map missing value");
        expect_children(tree, pair, {Rule::property_key_name, Rule::expression});
        // before is the size prior to insertion: if the size grows, the new key's index is before,
        // with no lookup needed.
        const std::size_t before = map.size();
        ExprBox& slot = map.get_or_insert(tree.node_text(key));
        if (slot) {  // a repeated key: its later value counts, the earlier one is kept aside
            // dropped is created only on the first repeated key, so a map without repeats leaves
            // it empty.
            if (!dropped) dropped = DroppedValues(std::vector<ExprBox>{});
            dropped->push_back(std::move(slot));
        }
        slot = ExprBox(build_expression(tree, value));
        if (!written) continue;
        // A repeated key went to its first entry; this place is kept all the same.
        const std::size_t entry = map.size() == before ? map.position(tree.node_text(key)) : before;
        written->push_back({static_cast<std::uint32_t>(entry), tree.start(key)});
    }
    return map;
}

namespace {

// Appends each child's text with its start position, so names already in the list are kept; any
// child of another rule is passed to unknown_child.
void collect_names(const ParseTree& tree, Index node, Rule rule, std::vector<WrittenName>& names) {
    static_assert(listed::member_count<WrittenName> == 2);
    for (Index c : children(tree, node)) {
        if (tree.rule(c) == rule)
            names.push_back({text_of(tree, c), tree.start(c)});
        else
            unknown_child(tree, node, c);
    }
}

}  // namespace

void collect_label_names(const ParseTree& tree, Index node, std::vector<WrittenName>& labels) {
    collect_names(tree, node, Rule::label_name, labels);
}

void collect_rel_type_names(const ParseTree& tree, Index node, std::vector<WrittenName>& types) {
    collect_names(tree, node, Rule::rel_type_name, types);
}

}  // namespace tarnwick::syntax
