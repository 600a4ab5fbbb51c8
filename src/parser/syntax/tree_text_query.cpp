// Text of statements and clauses.
#include "parser/syntax/tree_text.h"

namespace tarnwick {
namespace {

// The separator goes in only while out is not empty. So an item whose text is empty adds no
// separator before the next item, and an empty list gives "".
template <class T, class F>
std::string joined(const std::vector<T>& items, F&& text_of, const char* separator = ", ") {
    std::string out;
    for (const T& item : items) {
        if (!out.empty()) out += separator;
        out += text_of(item);
    }
    return out;
}

std::string pattern_text(const std::vector<PatternPart>& parts) {
    return joined(parts, [](const PatternPart& p) { return tree_text(p); });
}

// The variable, then each name after `mark`: "n.a.b" or "n:A:B".
std::string names_text(const std::string& variable, const std::vector<WrittenName>& names,
                       char mark) {
    std::string out = variable;
    for (const WrittenName& name : names) {
        out += mark;
        out += name.text;
    }
    return out;
}

// A body with no items is written as "*". ORDER BY marks only descending keys (DESC), and SKIP and
// LIMIT follow when present, as in "n AS m ORDER BY m DESC SKIP 1 LIMIT 2".
std::string body_text(const ProjectionBody& body) {
    std::string out = body.items.empty() ? "*" : joined(body.items, [](const ProjectionItem& item) {
        std::string text = tree_text(item.expression);
        if (item.alias) text += " AS " + *item.alias;
        return text;
    });
    if (body.order_by)
        out += " ORDER BY " + joined(*body.order_by, [](const SortItem& item) {
                   return tree_text(item.expression) + (item.descending ? " DESC" : "");
               });
    if (body.skip) out += " SKIP " + tree_text(*body.skip);
    if (body.limit) out += " LIMIT " + tree_text(*body.limit);
    return out;
}

std::string return_text(const ReturnClause& clause) {
    return std::string("RETURN ") + (clause.distinct ? "DISTINCT " : "") + body_text(clause.body);
}

std::string with_text(const WithClause& clause) {
    std::string out =
        std::string("WITH ") + (clause.distinct ? "DISTINCT " : "") + body_text(clause.body);
    // WITH's WHERE comes after the whole body, ORDER BY, SKIP and LIMIT included.
    if (clause.where_clause) out += " WHERE " + tree_text(*clause.where_clause);
    return out;
}

// The text of each kind of clause and item: one overload per alternative, so a new alternative
// does not compile until it has a text.
std::string clause_text(const ReadingClause::Match& match) {
    // The optional flag picks between OPTIONAL MATCH and MATCH; WHERE follows the pattern.
    std::string out =
        std::string(match.optional ? "OPTIONAL MATCH " : "MATCH ") + pattern_text(match.pattern);
    if (match.where_clause) out += " WHERE " + tree_text(*match.where_clause);
    return out;
}
std::string clause_text(const ReadingClause::Unwind& unwind) {
    return "UNWIND " + tree_text(unwind.expression) + " AS " + unwind.variable;
}
std::string clause_text(const ReadingClause::InQueryCall& call) {
    // YIELD appears only when there are yield items. An item with a field reads "f AS v", and one
    // without reads just "v".
    std::string out =
        "CALL " + call.call.procedure_name + "(" +
        joined(call.call.arguments, [](const Expression& e) { return tree_text(e); }) + ")";
    if (!call.call.yield_items.empty())
        out += " YIELD " + joined(call.call.yield_items, [](const YieldItem& item) {
                   return item.field ? *item.field + " AS " + item.variable : item.variable;
               });
    return out;
}
std::string clause_text(const ReadingClause::CallSubquery& call) {
    // The inner query is printed with no spaces inside the braces: "CALL {MATCH (n) RETURN n}".
    return "CALL {" + tree_text(*call.query) + "}";
}

// Each key is chained after the variable with '.', as in n.a.b = 1.
std::string item_text(const SetItem::Property& n) {
    return names_text(n.variable, n.keys, '.') + " = " + tree_text(n.value);
}
std::string item_text(const SetItem::Assign& n) { return n.variable + " = " + tree_text(n.value); }
std::string item_text(const SetItem::AddAssign& n) {
    return n.variable + " += " + tree_text(n.value);
}
std::string item_text(const SetItem::Labels& n) { return names_text(n.variable, n.labels, ':'); }
std::string item_text(const RemoveItem::Property& n) { return names_text(n.variable, n.keys, '.'); }
std::string item_text(const RemoveItem::Labels& n) { return names_text(n.variable, n.labels, ':'); }
template <class Item>
requires expr::OneOf<Item, SetItem, RemoveItem> std::string item_text(const Item& item) {
    return std::visit([](const auto& kind) { return item_text(kind); }, item.value);
}

std::string set_items_text(const std::vector<SetItem>& items) {
    return joined(items, [](const SetItem& item) { return item_text(item); });
}

// Declared ahead because FOREACH's body needs it, while its own definition visits the clause_text
// overloads that follow.
std::string updating_text(const UpdatingClause& clause);

std::string clause_text(const UpdatingClause::Create& n) {
    return "CREATE " + pattern_text(n.pattern);
}
std::string clause_text(const UpdatingClause::Merge& n) {
    // Each ON MATCH list reads as its own ON MATCH SET. All of them come before any ON CREATE SET,
    // whatever order they were written in.
    std::string out = "MERGE " + tree_text(n.pattern_part);
    for (const auto& items : n.on_match) out += " ON MATCH SET " + set_items_text(items);
    for (const auto& items : n.on_create) out += " ON CREATE SET " + set_items_text(items);
    return out;
}
std::string clause_text(const UpdatingClause::Set& n) { return "SET " + set_items_text(n.items); }
std::string clause_text(const UpdatingClause::Remove& n) {
    return "REMOVE " + joined(n.items, [](const RemoveItem& item) { return item_text(item); });
}
std::string clause_text(const UpdatingClause::Delete& n) {
    // The detach flag picks between DETACH DELETE and DELETE; the expressions are comma-separated.
    return std::string(n.detach ? "DETACH DELETE " : "DELETE ") +
           joined(n.expressions, [](const Expression& e) { return tree_text(e); });
}
std::string clause_text(const UpdatingClause::Foreach& n) {
    // The body's clauses are joined by spaces. A nested FOREACH goes through updating_text again.
    return "FOREACH (" + n.variable + " IN " + tree_text(n.list) + " | " +
           joined(n.body, updating_text, " ") + ")";
}

std::string reading_text(const ReadingClause& clause) {
    return std::visit([](const auto& kind) { return clause_text(kind); }, clause.value);
}

std::string updating_text(const UpdatingClause& clause) {
    return std::visit([](const auto& kind) { return clause_text(kind); }, clause.value);
}

// Writes reading, then updating, then RETURN, with one space between groups. add drops an empty
// group, so a query with no reading clauses reads "SET n.a = 1 RETURN n" with no leading space.
std::string clauses_text(const std::vector<ReadingClause>& reading,
                         const std::vector<UpdatingClause>& updating,
                         const std::optional<ReturnClause>& return_clause) {
    std::string out = joined(reading, reading_text, " ");
    auto add = [&out](const std::string& text) {
        if (text.empty()) return;
        if (!out.empty()) out += " ";
        out += text;
    };
    add(joined(updating, updating_text, " "));
    if (return_clause) add(return_text(*return_clause));
    return out;
}

std::string single_text(const SinglePartQuery& single) {
    return clauses_text(single.reading_clauses, single.updating_clauses, single.return_clause);
}
// Each part reads in braces and ends with its WITH, as in "{MATCH (n) WITH n}"; a part with
// nothing before its WITH reads "{WITH n}". The tail is appended after a space only when it has
// text.
std::string single_text(const MultiPartQuery& multi) {
    std::string out;
    for (const QueryPart& part : multi.parts) {
        std::string inner = clauses_text(part.reading_clauses, part.updating_clauses, {});
        if (!out.empty()) out += " ";
        out += "{" + inner + (inner.empty() ? "" : " ") + with_text(part.with_clause) + "}";
    }
    const std::string tail =
        clauses_text(multi.reading_clauses, multi.updating_clauses, multi.return_clause);
    return tail.empty() ? out : out + " " + tail;
}
// Dispatches to the single-part or multi-part text.
std::string single_text(const SingleQuery& query) {
    return std::visit([](const auto& kind) { return single_text(kind); }, query.value);
}

}  // namespace

// Each union follows the first query, as UNION or UNION ALL.
std::string tree_text(const RegularQuery& query) {
    std::string out = single_text(query.first);
    for (const UnionPart& part : query.unions)
        out += (part.all ? " UNION ALL " : " UNION ") + single_text(part.query);
    return out;
}

// A statement reads as its query alone.
std::string tree_text(const Statement& statement) { return tree_text(statement.query); }

}  // namespace tarnwick
