// Updating clauses: CREATE, MERGE, SET, REMOVE, DELETE and FOREACH.
#include "parser/syntax/builders.h"

namespace tarnwick::syntax {
namespace {

// Reads a FOREACH node's children in order: the variable, then the list expression, then one or
// more updating clauses for the body. Each body clause goes back through build_updating_clause, so
// nested FOREACH recurses once per nesting level.
[[gnu::noinline]] UpdatingClause::Foreach build_foreach(const ParseTree& tree, Index node) {
    // Counts the members of Foreach, so adding one breaks the build until this builder fills it.
    static_assert(listed::member_count<UpdatingClause::Foreach> == 3);
    const Index variable = child_at(tree, node, 0);
    if (variable == kNoNode) fail("FOREACH missing variable");
    const Index list = next_child(tree, node, variable);
    if (list == kNoNode) fail("FOREACH missing list expression");
    expect_rule(tree, node, variable, Rule::variable);
    // The body starts empty and is filled by the loop below, in the order the clauses are written.
    UpdatingClause::Foreach foreach{text_of(tree, variable), build_expression(tree, list), {}};
    // Every child after the list must be an updating_clause; any other rule goes to unknown_child.
    for (Index c = next_child(tree, node, list); c != kNoNode; c = next_child(tree, node, c)) {
        if (tree.rule(c) == Rule::updating_clause)
            foreach
                .body.push_back(build_updating_clause(tree, c));
        else
            unknown_child(tree, node, c);
    }
    // A FOREACH with only a variable and a list is rejected here, after the loop has found no
    // clause.
    if (foreach.body.empty()) fail("FOREACH body is empty");
    return foreach;
}

}  // namespace

// Takes an updating_clause node with exactly one child and returns that child's form. FOREACH and
// MERGE are built out of line; CREATE, SET, REMOVE and DELETE are built inline.
UpdatingClause build_updating_clause(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<UpdatingClause> == 1);
    static_assert(listed::member_count<UpdatingClause::Create> == 1);
    static_assert(listed::member_count<UpdatingClause::Set> == 1);
    static_assert(listed::member_count<UpdatingClause::Remove> == 1);
    static_assert(listed::member_count<UpdatingClause::Delete> == 2);
    // This is re-entered for each FOREACH nesting level, so the stack is checked on every entry.
    check_stack();
    const Index first = child_at(tree, node, 0);
    if (first == kNoNode) fail("Empty updating_clause");
    expect_children(tree, node, {tree.rule(first)});  // one child, decided below
    // Any child rule with no case below reaches the default and fails with the rule named.
    switch (tree.rule(first)) {
        case Rule::foreach_clause:
            return {build_foreach(tree, first)};
        case Rule::create_clause: {
            const Index pattern = child_at(tree, first, 0);
            if (pattern == kNoNode) fail("CREATE missing pattern");
            expect_children(tree, first, {Rule::pattern});
            return {UpdatingClause::Create{build_pattern(tree, pattern)}};
        }
        case Rule::merge_clause:
            return {build_merge_clause(tree, first)};
        case Rule::set_clause:
            return {UpdatingClause::Set{build_set_items(tree, first)}};
        case Rule::remove_clause:
            return {UpdatingClause::Remove{
                build_each(tree, first, Rule::remove_item, build_remove_item)}};
        // DETACH is taken from a keyword at offset 0 of the clause. Every expression child from
        // the given index on becomes a deleted value, in written order.
        case Rule::delete_clause:
            return {UpdatingClause::Delete{keyword_follows(tree, first, 0, "DETACH"),
                                           collect_expression_values(tree, first, first + 1)}};
        default:
            fail_rule("Unknown updating clause: ", tree.rule(first));
    }
}

// Walks the MERGE children once. A pattern_part sets the pattern, and each ON MATCH or ON CREATE
// group sends its SET clauses to one action list.
[[gnu::noinline]] UpdatingClause::Merge build_merge_clause(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<UpdatingClause::Merge> == 3);
    UpdatingClause::Merge merge;
    bool has_part = false;
    for (Index c : children(tree, node)) {
        if (tree.rule(c) == Rule::pattern_part) {
            merge.pattern_part = build_pattern_part(tree, c);
            has_part = true;
        } else if (tree.rule(c) == Rule::on_match_or_create) {
            // The keyword at offset 2 of the group picks the list: MATCH means on_match, and
            // anything else means on_create.
            auto& actions = keyword_follows(tree, c, 2, "MATCH") ? merge.on_match : merge.on_create;
            for (Index set : children(tree, c)) {
                if (tree.rule(set) == Rule::set_clause)
                    actions.push_back(build_set_items(tree, set));
                else
                    unknown_child(tree, c, set);
            }
        } else {
            unknown_child(tree, node, c);
        }
    }
    // Action groups without a pattern_part are rejected.
    if (!has_part) fail("MERGE missing pattern_part");
    return merge;
}

// Builds every set_item child of a set_clause, in order.
std::vector<SetItem> build_set_items(const ParseTree& tree, Index node) {
    return build_each(tree, node, Rule::set_item, build_set_item);
}

// Chooses the SET form from the first two children. A property_expression means Property. A
// variable followed by "+=" means AddAssign, by node_labels means Labels, and otherwise means
// Assign.
[[gnu::noinline]] SetItem build_set_item(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<SetItem> == 1);
    static_assert(listed::member_count<SetItem::Property> == 3);
    static_assert(listed::member_count<SetItem::Assign> == 2);
    static_assert(listed::member_count<SetItem::AddAssign> == 2);
    static_assert(listed::member_count<SetItem::Labels> == 2);
    const Index first = child_at(tree, node, 0);
    // Every form needs a second child; a lone variable fails here.
    const Index second = first == kNoNode ? kNoNode : next_child(tree, node, first);
    if (second == kNoNode) fail("Invalid SET item");
    if (tree.rule(first) == Rule::property_expression) {
        expect_children(tree, node, {Rule::property_expression, Rule::expression});
        PropertyExpression target = build_property_expression(tree, first);
        return {SetItem::Property{std::move(target.variable), std::move(target.keys),
                                  build_expression(tree, second)}};
    }
    if (tree.rule(first) != Rule::variable) fail("Unknown SET item");
    expect_children(tree, node, {Rule::variable, Rule::expression, Rule::node_labels});
    std::string variable = text_of(tree, first);
    // "+=" is found in the text right after the variable ends, and offset_in turns that end into
    // an offset within this node. It is checked before the labels test.
    if (keyword_follows(tree, node, offset_in(tree, node, tree.end(first)), "+="))
        return {SetItem::AddAssign{std::move(variable), build_expression(tree, second)}};
    if (tree.rule(second) == Rule::node_labels) {
        SetItem::Labels labels{std::move(variable), {}};
        collect_label_names(tree, second, labels.labels);
        return {std::move(labels)};
    }
    return {SetItem::Assign{std::move(variable), build_expression(tree, second)}};
}

// Returns Property for a property_expression child, or Labels for a variable. Labels stays empty
// when no node_labels child follows the variable.
[[gnu::noinline]] RemoveItem build_remove_item(const ParseTree& tree, Index node) {
    static_assert(listed::member_count<RemoveItem> == 1);
    static_assert(listed::member_count<RemoveItem::Labels> == 2);
    static_assert(listed::member_count<RemoveItem::Property> == 2);
    const Index first = child_at(tree, node, 0);
    if (first == kNoNode) fail("Empty remove_item");
    if (tree.rule(first) == Rule::property_expression) {
        expect_children(tree, node, {Rule::property_expression});
        PropertyExpression target = build_property_expression(tree, first);
        return {RemoveItem::Property{std::move(target.variable), std::move(target.keys)}};
    }
    if (tree.rule(first) != Rule::variable) fail("Unknown REMOVE item");
    expect_children(tree, node, {Rule::variable, Rule::node_labels});
    RemoveItem::Labels labels{text_of(tree, first), {}};
    const Index second = next_child(tree, node, first);
    if (second != kNoNode && tree.rule(second) == Rule::node_labels)
        collect_label_names(tree, second, labels.labels);
    return {std::move(labels)};
}

// Takes the variable text and appends each property_lookup key in written order, so a.b.c gives
// variable "a" and keys b, c.
PropertyExpression build_property_expression(const ParseTree& tree, Index node) {
    PropertyExpression out;
    for (Index c : children(tree, node)) {
        if (tree.rule(c) == Rule::variable) {
            out.variable = text_of(tree, c);
        } else if (tree.rule(c) == Rule::property_lookup) {
            out.keys.push_back(build_property_lookup(tree, c));
        } else {
            unknown_child(tree, node, c);
        }
    }
    return out;
}

}  // namespace tarnwick::syntax
