// The syntax tree from the statement down to clauses and patterns.
//
// Plain values: every node owns its children, copies deeply and frees its
// whole subtree. Every name is an owned copy of the query text as written
// (backticks and case kept); every list keeps source order. Labels, types
// and property keys also keep where they were written, as byte offsets, so
// a correction can replace them in place. The expressions are `Expression`s
// (expression.h); include either header for the whole tree.
//
// Each type that equality and the hash read lists its members with `members()`
// (member_list.h); where a name was written is listed as a place. Copies are
// the member-wise defaults, which take every member, listed or not; the check
// that a list misses none keeps equality and the hash in step with them.
//
// Code that decides by the alternative of a clause, item, query or properties
// union visits it with one overload per alternative and no catch-all, an
// alternative that does nothing there written as such: a new alternative then
// does not compile until every decision names it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "parser/syntax/expression.h"
#include "parser/syntax/member_list.h"
#include "parser/syntax/written_name.h"

namespace tarnwick {

// ---- Patterns ----

// One key as written in a pattern's property map: the map entry it went to (a key written twice
// goes to one entry) and where it stands.
struct WrittenKey {
    std::uint32_t entry = 0;
    TextOffset offset = kNoOffset;
};

struct Properties {
    using Map = PropertyMap;
    struct Parameter {
        std::string name;  // without the "$"
        static constexpr auto members() { return std::tuple{&Parameter::name}; }
    };
    std::variant<Map, Parameter> value;
    std::vector<WrittenKey> written_keys;  // every key of a map, in the order written
    DroppedValues dropped;                 // of a map's repeated keys
    static constexpr auto members() {
        return std::tuple{&Properties::value, listed::place(&Properties::written_keys),
                          listed::place(&Properties::dropped)};
    }

    // The map written, or null for a parameter, which names no key. Decided per alternative, so
    // a new alternative does not compile until it says whether it holds a map.
    const Map* map() const {
        return std::visit([](const auto& written) { return map_in(written); }, value);
    }
    static const Map* map_in(const Map& map) { return &map; }
    static const Map* map_in(const Parameter&) { return nullptr; }
};

struct HopRange {
    std::optional<std::int64_t> min;  // absent when not given or not readable
    std::optional<std::int64_t> max;  // absent means unbounded
    static constexpr auto members() { return std::tuple{&HopRange::min, &HopRange::max}; }
};

enum class Direction : std::uint8_t { Outgoing, Incoming, Undirected };

// The parts that most patterns lack are held on the heap (an empty box when absent), so a
// bare "()" or "-->" costs little.
struct NodePattern {
    std::optional<std::string> variable;
    std::vector<WrittenName> labels;
    Box<Properties> properties;
    static constexpr auto members() {
        return std::tuple{&NodePattern::variable, &NodePattern::labels, &NodePattern::properties};
    }
};

struct RelationshipPattern {
    std::optional<std::string> variable;
    std::vector<WrittenName> types;
    Box<Properties> properties;
    Box<HopRange> range;  // present exactly when "*" was written
    Direction direction = Direction::Undirected;
    static constexpr auto members() {
        return std::tuple{&RelationshipPattern::variable, &RelationshipPattern::types,
                          &RelationshipPattern::properties, &RelationshipPattern::range,
                          &RelationshipPattern::direction};
    }
};

// One hop of a path: a relationship and the node after it.
struct PatternHop {
    RelationshipPattern relationship;
    NodePattern node;
    static constexpr auto members() {
        return std::tuple{&PatternHop::relationship, &PatternHop::node};
    }
};

struct PatternElement {
    NodePattern start;
    std::vector<PatternHop> chain;
    static constexpr auto members() {
        return std::tuple{&PatternElement::start, &PatternElement::chain};
    }
};

struct PatternPart {
    Box<std::string> path_variable;  // rare, so boxed as well
    PatternElement element;
    static constexpr auto members() {
        return std::tuple{&PatternPart::path_variable, &PatternPart::element};
    }
};

// ---- Projections ----

struct SortItem {
    Expression expression;
    bool descending = false;
    static constexpr auto members() {
        return std::tuple{&SortItem::expression, &SortItem::descending};
    }
};

struct ProjectionItem {
    Expression expression;
    Box<std::string> alias;  // boxed: a long list of bare items carries no room for one
    static constexpr auto members() {
        return std::tuple{&ProjectionItem::expression, &ProjectionItem::alias};
    }
};

// As with patterns, the optional parts are boxed: a bare "WITH *" stays small.
struct ProjectionBody {
    std::vector<ProjectionItem> items;  // empty for "*"
    Box<std::vector<SortItem>> order_by;
    ExprBox skip;
    ExprBox limit;
    static constexpr auto members() {
        return std::tuple{&ProjectionBody::items, &ProjectionBody::order_by, &ProjectionBody::skip,
                          &ProjectionBody::limit};
    }
};

struct WithClause {
    bool distinct = false;
    ProjectionBody body;
    ExprBox where_clause;
    static constexpr auto members() {
        return std::tuple{&WithClause::distinct, &WithClause::body, &WithClause::where_clause};
    }
};

struct ReturnClause {
    bool distinct = false;
    ProjectionBody body;
    static constexpr auto members() {
        return std::tuple{&ReturnClause::distinct, &ReturnClause::body};
    }
};

// ---- Reading clauses ----

struct YieldItem {
    std::optional<std::string> field;
    std::string variable;
    static constexpr auto members() { return std::tuple{&YieldItem::field, &YieldItem::variable}; }
};

struct ProcedureCall {
    std::string procedure_name;  // dotted, as written
    std::vector<Expression> arguments;
    std::vector<YieldItem> yield_items;
    static constexpr auto members() {
        return std::tuple{&ProcedureCall::procedure_name, &ProcedureCall::arguments,
                          &ProcedureCall::yield_items};
    }
};

struct ReadingClause {
    // No member initialisers in the first alternative: the variant must be
    // default-constructible while ReadingClause is still incomplete.
    struct Match {
        bool optional;
        std::vector<PatternPart> pattern;
        std::optional<Expression> where_clause;
        static constexpr auto members() {
            return std::tuple{&Match::optional, &Match::pattern, &Match::where_clause};
        }
    };
    struct Unwind {
        Expression expression;
        std::string variable;
        static constexpr auto members() {
            return std::tuple{&Unwind::expression, &Unwind::variable};
        }
    };
    struct InQueryCall {
        ProcedureCall call;
        static constexpr auto members() { return std::tuple{&InQueryCall::call}; }
    };
    struct CallSubquery {
        Box<RegularQuery> query;  // never empty once built
        static constexpr auto members() { return std::tuple{&CallSubquery::query}; }
    };
    std::variant<Match, Unwind, InQueryCall, CallSubquery> value;
    static constexpr auto members() { return std::tuple{&ReadingClause::value}; }
};

// ---- Updating clauses ----

struct SetItem {
    struct Property {
        std::string variable;
        std::vector<WrittenName> keys;  // never empty; n.a.b gives a, b
        Expression value;
        static constexpr auto members() {
            return std::tuple{&Property::variable, &Property::keys, &Property::value};
        }
    };
    struct Assign {
        std::string variable;
        Expression value;
        static constexpr auto members() { return std::tuple{&Assign::variable, &Assign::value}; }
    };
    struct AddAssign {
        std::string variable;
        Expression value;
        static constexpr auto members() {
            return std::tuple{&AddAssign::variable, &AddAssign::value};
        }
    };
    struct Labels {
        std::string variable;
        std::vector<WrittenName> labels;
        static constexpr auto members() { return std::tuple{&Labels::variable, &Labels::labels}; }
    };
    std::variant<Property, Assign, AddAssign, Labels> value;
    static constexpr auto members() { return std::tuple{&SetItem::value}; }
};

struct RemoveItem {
    struct Labels {
        std::string variable;
        std::vector<WrittenName> labels;
        static constexpr auto members() { return std::tuple{&Labels::variable, &Labels::labels}; }
    };
    struct Property {
        std::string variable;
        std::vector<WrittenName> keys;
        static constexpr auto members() { return std::tuple{&Property::variable, &Property::keys}; }
    };
    std::variant<Labels, Property> value;
    static constexpr auto members() { return std::tuple{&RemoveItem::value}; }
};

struct UpdatingClause {
    struct Create {
        std::vector<PatternPart> pattern;
        static constexpr auto members() { return std::tuple{&Create::pattern}; }
    };
    struct Merge {
        PatternPart pattern_part;
        std::vector<std::vector<SetItem>> on_match;   // one list per ON MATCH SET
        std::vector<std::vector<SetItem>> on_create;  // one list per ON CREATE SET
        static constexpr auto members() {
            return std::tuple{&Merge::pattern_part, &Merge::on_match, &Merge::on_create};
        }
    };
    struct Set {
        std::vector<SetItem> items;
        static constexpr auto members() { return std::tuple{&Set::items}; }
    };
    struct Remove {
        std::vector<RemoveItem> items;
        static constexpr auto members() { return std::tuple{&Remove::items}; }
    };
    struct Delete {
        bool detach = false;
        std::vector<Expression> expressions;
        static constexpr auto members() {
            return std::tuple{&Delete::detach, &Delete::expressions};
        }
    };
    struct Foreach {
        std::string variable;
        Expression list;
        std::vector<UpdatingClause> body;
        static constexpr auto members() {
            return std::tuple{&Foreach::variable, &Foreach::list, &Foreach::body};
        }
    };
    std::variant<Create, Merge, Set, Remove, Delete, Foreach> value;
    static constexpr auto members() { return std::tuple{&UpdatingClause::value}; }
};

// ---- Queries ----

struct QueryPart {
    std::vector<ReadingClause> reading_clauses;
    std::vector<UpdatingClause> updating_clauses;
    WithClause with_clause;
    static constexpr auto members() {
        return std::tuple{&QueryPart::reading_clauses, &QueryPart::updating_clauses,
                          &QueryPart::with_clause};
    }
};

struct SinglePartQuery {
    std::vector<ReadingClause> reading_clauses;
    std::vector<UpdatingClause> updating_clauses;
    std::optional<ReturnClause> return_clause;
    static constexpr auto members() {
        return std::tuple{&SinglePartQuery::reading_clauses, &SinglePartQuery::updating_clauses,
                          &SinglePartQuery::return_clause};
    }
};

struct MultiPartQuery {
    std::vector<QueryPart> parts;                  // never empty
    std::vector<ReadingClause> reading_clauses;    // after the last WITH
    std::vector<UpdatingClause> updating_clauses;  // after the last WITH
    std::optional<ReturnClause> return_clause;
    static constexpr auto members() {
        return std::tuple{&MultiPartQuery::parts, &MultiPartQuery::reading_clauses,
                          &MultiPartQuery::updating_clauses, &MultiPartQuery::return_clause};
    }
};

struct SingleQuery {
    using SinglePart = SinglePartQuery;
    using MultiPart = MultiPartQuery;
    std::variant<SinglePart, MultiPart> value;
    static constexpr auto members() { return std::tuple{&SingleQuery::value}; }
};

struct UnionPart {
    bool all = false;
    SingleQuery query;
    static constexpr auto members() { return std::tuple{&UnionPart::all, &UnionPart::query}; }
};

struct RegularQuery {
    SingleQuery first;
    std::vector<UnionPart> unions;
    static constexpr auto members() {
        return std::tuple{&RegularQuery::first, &RegularQuery::unions};
    }
};

// The root is never compared, so it lists nothing.
struct Statement {
    RegularQuery query;
};

}  // namespace tarnwick
