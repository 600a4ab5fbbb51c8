/*
 * Links the syntax tree's owners of names (patterns, property look-ups, SET and REMOVE items) to
 * the source offsets of their labels, types and keys. It reparses the query text and scans the
 * parse tree in source order, collecting per-kind lists of offsets. It then walks the syntax tree
 * in the same order to list the owners, pairing the kth owner of each kind with the kth scan entry
 * whenever the counts agree. Each map literal's keys from the parse tell the walk in which order
 * to visit that map's values, so the look-up order stays aligned. If the maps fail to pair,
 * nothing is placed and `find` returns empty lists.
 */
#include "validator/name_positions.h"

#include <algorithm>
#include <string>
#include <variant>

#include "parser/grammar/parse.h"
#include "util/stack_guard.h"

namespace tarnwick {
namespace {

using Index = ParseTree::Index;

// The name nodes of the parse, by kind, in source order.
struct ParsedNames {
    // Each list holds one entry per matching parse node, in preorder, which is source order.
    std::vector<NameOffsets> nodes;                   // per node_pattern
    std::vector<NameOffsets> rels;                    // per relationship_pattern
    std::vector<std::uint32_t> lookups;               // per property_lookup of an expression
    std::vector<std::vector<std::uint32_t>> items;    // per set_item or remove_item
    std::vector<std::vector<std::string_view>> maps;  // per map_literal: its keys, in order
};

// The names of one node or relationship pattern: `name_rule` nodes and its map's keys. The map's
// values are skipped, as the tree walk skips them.
NameOffsets pattern_names(const ParseTree& tree, Index pattern, Rule name_rule) {
    NameOffsets out;
    const Index end = tree.node(pattern).subtree_end;
    // Indices are preorder, and `subtree_end` is one past the node's last descendant, so this
    // scans the whole pattern.
    for (Index j = pattern + 1; j < end;) {
        const Rule rule = tree.rule(j);
        if (rule == name_rule) {
            out.names.push_back(tree.start(j));
        } else if (rule == Rule::properties) {
            // The map, if any, is the first child of `properties`; likewise a pair's key is its
            // first child.
            const Index map = j + 1;
            if (map < tree.node(j).subtree_end && tree.rule(map) == Rule::map_literal) {
                for (Index pair : tree.children(map)) {
                    if (tree.rule(pair) != Rule::property_key_value_pair) continue;
                    const Index key = pair + 1;
                    if (key < tree.node(pair).subtree_end) {
                        out.keys.emplace_back(tree.node_text(key), tree.start(key));
                    }
                }
            }
            // Jumps past the whole properties subtree, so names written inside the map's values
            // are not taken as the pattern's.
            j = tree.node(j).subtree_end;
            continue;
        }
        ++j;
    }
    return out;
}

// Every `rule` node below `parent`, by start.
std::vector<std::uint32_t> starts_below(const ParseTree& tree, Index parent, Rule rule) {
    std::vector<std::uint32_t> out;
    // Scans every descendant, not only direct children.
    for (Index j = parent + 1; j < tree.node(parent).subtree_end; ++j) {
        if (tree.rule(j) == rule) out.push_back(tree.start(j));
    }
    return out;
}

ParsedNames scan_parse(const ParseTree& tree) {
    ParsedNames parsed;
    for (Index i = 0; i < tree.size();) {
        const Index skip = tree.node(i).subtree_end;
        switch (tree.rule(i)) {
            case Rule::node_pattern:
                parsed.nodes.push_back(pattern_names(tree, i, Rule::label_name));
                i = skip;
                continue;
            case Rule::relationship_pattern:
                parsed.rels.push_back(pattern_names(tree, i, Rule::rel_type_name));
                i = skip;
                continue;
            case Rule::property_lookup:
                // The key is the look-up's first child; a look-up without one records nothing.
                if (i + 1 < skip) parsed.lookups.push_back(tree.start(i + 1));
                break;
            case Rule::map_literal: {
                // Every map literal gets an entry, even one with no keys, so the kth entry pairs
                // with the walk's kth map.
                std::vector<std::string_view>& keys = parsed.maps.emplace_back();
                for (Index pair : tree.children(i)) {
                    if (tree.rule(pair) == Rule::property_key_value_pair &&
                        pair + 1 < tree.node(pair).subtree_end) {
                        keys.push_back(tree.node_text(pair + 1));
                    }
                }
                break;
            }
            // The walk skips MERGE actions as well, so both sides drop them.
            case Rule::on_match_or_create:  // not checked, and split from its order in the tree
                i = skip;
                continue;
            case Rule::set_item:
            case Rule::remove_item:
                // Each item starts with no names; a following property expression or label list
                // fills it. SET assignments keep the empty list, matching the walk's null.
                parsed.items.emplace_back();
                break;
            case Rule::property_expression:
                if (!parsed.items.empty()) {
                    parsed.items.back() = starts_below(tree, i, Rule::property_key_name);
                }
                i = skip;
                continue;
            case Rule::node_labels:  // outside a pattern: the labels of a SET or REMOVE item
                if (!parsed.items.empty()) {
                    parsed.items.back() = starts_below(tree, i, Rule::label_name);
                }
                i = skip;
                continue;
            default:
                break;
        }
        ++i;
    }
    return parsed;
}

// The tree's owners of names, in the same source order as scan_parse.
class TreeWalk {
  public:
    explicit TreeWalk(const std::vector<std::vector<std::string_view>>& maps) : maps_(maps) {}

    std::vector<const NodePattern*> nodes;
    std::vector<const RelationshipPattern*> rels;
    std::vector<const Expression::PropertyLookup*> lookups;
    std::vector<const std::vector<std::string>*> items;  // null for an item without names

    void query(const RegularQuery& q) {
        check_stack();
        single(q.first);
        for (const UnionPart& part : q.unions) single(part.query);
    }

    // False when a map literal of the tree did not pair with the parse's.
    bool maps_paired = true;

  private:
    // Look-ups are taken in post-order, which is the order of their keys; map values in the
    // order their keys are written (the tree's maps iterate in their own order).
    void expr(const Expression& root) {
        check_stack();
        // Explicit stack: each node is pushed once to enter and once more with `leaving` set, to
        // take post-order look-ups without recursion.
        std::vector<std::pair<const Expression*, bool>> work{{&root, false}};
        while (!work.empty()) {
            const auto [e, leaving] = work.back();
            work.pop_back();
            if (leaving) {
                // Post-order matches key order: in a.b.c the inner look-up (key b) is left before
                // the outer one (key c).
                if (const auto* lookup = e->get_if<Expression::PropertyLookup>()) {
                    lookups.push_back(lookup);
                }
                continue;
            }
            enter(*e);
            // Pushed before the children, so it pops only after all of them.
            work.emplace_back(e, true);
            const std::size_t first = work.size();
            if (const auto* map = e->get_if<Expression::MapLiteral>()) {
                map_values(*map, work);
            } else {
                for_each_child(*e, [&work](const Expression& c) { work.emplace_back(&c, false); });
            }
            // The children were pushed in order; reversing them makes the first child pop first.
            // Children a, b become b, a on the stack, and a is visited first.
            std::reverse(work.begin() + static_cast<std::ptrdiff_t>(first), work.end());
        }
    }
    void expr(const std::optional<Expression>& e) {
        if (e) expr(*e);
    }

    void map_values(const Expression::MapLiteral& map,
                    std::vector<std::pair<const Expression*, bool>>& work) {
        // The tree has more map literals than the parse: the lists no longer line up.
        if (next_map_ >= maps_.size()) {
            maps_paired = false;
            return;
        }
        const std::vector<std::string_view>& keys = maps_[next_map_++];
        // A count mismatch marks the maps unpaired but the walk goes on, so the later lists keep a
        // consistent length.
        if (keys.size() != map.entries.size()) maps_paired = false;
        for (std::string_view key : keys) {
            // Found by the parse's key, so values are visited in written order whatever order the
            // tree's map keeps.
            const ExprBox* value = map.entries.find(key);
            if (value == nullptr) {
                maps_paired = false;
                continue;
            }
            if (*value) work.emplace_back(value->get(), false);
        }
    }

    // The patterns and queries a variant holds, which the expression walk does not enter.
    void enter(const Expression& e) {
        // Runs before the node's children are pushed, so a pattern's names come before those of
        // its sibling expressions.
        if (const auto* p = e.get_if<Expression::ShortestPath>()) {
            if (p->element) element(*p->element);
        } else if (const auto* c = e.get_if<Expression::PatternComprehension>()) {
            if (c->element) element(*c->element);
        } else if (const auto* x = e.get_if<Expression::ExistsSubquery>()) {
            parts(x->pattern);
        } else if (const auto* n = e.get_if<Expression::CountSubquery>()) {
            if (n->query) query(*n->query);
        } else if (const auto* l = e.get_if<Expression::CollectSubquery>()) {
            if (l->query) query(*l->query);
        }
    }

    void element(const PatternElement& el) {
        // The start node, then alternating relationship and node, as the pattern is written.
        nodes.push_back(&el.start);
        for (const PatternHop& hop : el.chain) {
            rels.push_back(&hop.relationship);
            nodes.push_back(&hop.node);
        }
    }
    void parts(const std::vector<PatternPart>& ps) {
        for (const PatternPart& p : ps) element(p.element);
    }

    void body(const ProjectionBody& b) {
        for (const ProjectionItem& item : b.items) expr(item.expression);
        if (b.order_by) {
            for (const SortItem& s : *b.order_by) expr(s.expression);
        }
        expr(b.skip);
        expr(b.limit);
    }

    void reading(const ReadingClause& c) {
        if (const auto* m = std::get_if<ReadingClause::Match>(&c.value)) {
            parts(m->pattern);
            expr(m->where_clause);
        } else if (const auto* u = std::get_if<ReadingClause::Unwind>(&c.value)) {
            expr(u->expression);
        } else if (const auto* call = std::get_if<ReadingClause::InQueryCall>(&c.value)) {
            for (const Expression& a : call->call.arguments) expr(a);
        } else if (const auto* sub = std::get_if<ReadingClause::CallSubquery>(&c.value)) {
            if (sub->query) query(*sub->query);
        }
    }

    void updating(const UpdatingClause& c) {
        check_stack();
        if (const auto* create = std::get_if<UpdatingClause::Create>(&c.value)) {
            parts(create->pattern);
        } else if (const auto* merge = std::get_if<UpdatingClause::Merge>(&c.value)) {
            // Only the pattern is walked; the scan skips `on_match_or_create` the same way.
            element(merge->pattern_part.element);  // its actions are skipped in both walks
        } else if (const auto* set = std::get_if<UpdatingClause::Set>(&c.value)) {
            for (const SetItem& item : set->items) set_item(item);
        } else if (const auto* remove = std::get_if<UpdatingClause::Remove>(&c.value)) {
            for (const RemoveItem& item : remove->items) {
                if (const auto* p = std::get_if<RemoveItem::Property>(&item.value)) {
                    items.push_back(&p->keys);
                } else {
                    items.push_back(&std::get<RemoveItem::Labels>(item.value).labels);
                }
            }
        } else if (const auto* del = std::get_if<UpdatingClause::Delete>(&c.value)) {
            for (const Expression& e : del->expressions) expr(e);
        } else if (const auto* foreach = std::get_if<UpdatingClause::Foreach>(&c.value)) {
            expr(foreach->list);
            for (const UpdatingClause& inner : foreach->body) updating(inner);
        }
    }

    void set_item(const SetItem& item) {
        if (const auto* p = std::get_if<SetItem::Property>(&item.value)) {
            items.push_back(&p->keys);
            expr(p->value);
        } else if (const auto* a = std::get_if<SetItem::Assign>(&item.value)) {
            // Assignments name no key or label, so there is nothing to place, but the null keeps
            // the item lists aligned.
            items.push_back(nullptr);
            expr(a->value);
        } else if (const auto* add = std::get_if<SetItem::AddAssign>(&item.value)) {
            items.push_back(nullptr);
            expr(add->value);
        } else {
            items.push_back(&std::get<SetItem::Labels>(item.value).labels);
        }
    }

    void clauses(const std::vector<ReadingClause>& r, const std::vector<UpdatingClause>& u) {
        for (const ReadingClause& c : r) reading(c);
        for (const UpdatingClause& c : u) updating(c);
    }

    const std::vector<std::vector<std::string_view>>& maps_;
    std::size_t next_map_ = 0;

    void single(const SingleQuery& q) {
        if (const auto* s = std::get_if<SingleQuery::SinglePart>(&q.value)) {
            clauses(s->reading_clauses, s->updating_clauses);
            if (s->return_clause) body(s->return_clause->body);
            return;
        }
        const auto& m = std::get<SingleQuery::MultiPart>(q.value);
        for (const QueryPart& part : m.parts) {
            clauses(part.reading_clauses, part.updating_clauses);
            body(part.with_clause.body);
            expr(part.with_clause.where_clause);
        }
        clauses(m.reading_clauses, m.updating_clauses);
        if (m.return_clause) body(m.return_clause->body);
    }
};

}  // namespace

NamePositions::NamePositions(std::string_view query, const Statement& statement) {
    // Parse failure leaves `by_owner_` empty, so every `find` returns an empty list.
    ParseOutcome outcome = parse_cypher(Rule::cypher, query);
    const ParseTree* tree = std::get_if<ParseTree>(&outcome);
    if (!tree) return;
    ParsedNames parsed = scan_parse(*tree);
    TreeWalk walk(parsed.maps);
    walk.query(statement.query);
    // Unpaired maps may have put patterns and look-ups out of step: place nothing then.
    if (!walk.maps_paired) return;

    // A kind is paired only when its whole lists have equal length. A single owner is skipped if
    // its name count differs from the tree's.
    if (parsed.nodes.size() == walk.nodes.size()) {
        for (std::size_t k = 0; k < walk.nodes.size(); ++k) {
            if (parsed.nodes[k].names.size() != walk.nodes[k]->labels.size()) continue;
            by_owner_[walk.nodes[k]] = std::move(parsed.nodes[k]);
        }
    }
    if (parsed.rels.size() == walk.rels.size()) {
        for (std::size_t k = 0; k < walk.rels.size(); ++k) {
            if (parsed.rels[k].names.size() != walk.rels[k]->types.size()) continue;
            by_owner_[walk.rels[k]] = std::move(parsed.rels[k]);
        }
    }
    if (parsed.lookups.size() == walk.lookups.size()) {
        for (std::size_t k = 0; k < walk.lookups.size(); ++k) {
            // A look-up has exactly one name, its key, at index 0.
            by_owner_[walk.lookups[k]].names = {parsed.lookups[k]};
        }
    }
    if (parsed.items.size() == walk.items.size()) {
        for (std::size_t k = 0; k < walk.items.size(); ++k) {
            // Null owners (assignments) are skipped, as they have no names to place.
            if (!walk.items[k] || parsed.items[k].size() != walk.items[k]->size()) continue;
            by_owner_[walk.items[k]].names = std::move(parsed.items[k]);
        }
    }
}

// Key kinds return every offset written with that key, so a key written twice yields two offsets.
// Index kinds return at most one offset; an unknown owner or an index out of range yields an empty
// list.
std::vector<std::size_t> NamePositions::find(const NameRef& ref) const {
    std::vector<std::size_t> out;
    auto it = by_owner_.find(ref.owner);
    if (it == by_owner_.end()) return out;
    const NameOffsets& offsets = it->second;
    switch (ref.kind) {
        case NameRef::Kind::NodeKey:
        case NameRef::Kind::RelKey:
            for (const auto& [key, offset] : offsets.keys) {
                if (key == ref.key) out.push_back(offset);
            }
            break;
        case NameRef::Kind::Lookup:
        case NameRef::Kind::NodeLabel:
        case NameRef::Kind::RelType:
        case NameRef::Kind::ItemName:
            if (ref.index < offsets.names.size()) out.push_back(offsets.names[ref.index]);
            break;
        case NameRef::Kind::None:
            break;
    }
    return out;
}

}  // namespace tarnwick
