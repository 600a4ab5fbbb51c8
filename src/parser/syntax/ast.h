// The syntax tree from the statement down to clauses and patterns.
//
// Plain values: every node owns its children, copies deeply and frees its
// whole subtree. Every name is an owned copy of the query text as written
// (backticks and case kept); every list keeps source order. Labels, types
// and property keys also keep where they were written, as byte offsets, so
// a correction can replace them in place. The expressions are `Expression`s
// (expression.h); include either header for the whole tree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "parser/syntax/expression.h"

namespace tarnwick {

// A label, type or key with where it was written; one built by hand has no place.
struct WrittenName {
    std::string text;
    TextOffset offset = kNoOffset;
};
// Dense queries hold one per label: no wider than a text and its offset side by side.
static_assert(sizeof(WrittenName) <= sizeof(std::string) + 8);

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
    };
    std::variant<Map, Parameter> value;
    std::vector<WrittenKey> written_keys;  // every key of a map, in the order written
};

struct HopRange {
    std::optional<std::int64_t> min;  // absent when not given or not readable
    std::optional<std::int64_t> max;  // absent means unbounded
};

enum class Direction : std::uint8_t { Outgoing, Incoming, Undirected };

// The parts that most patterns lack are held on the heap (an empty box when absent), so a
// bare "()" or "-->" costs little.
struct NodePattern {
    std::optional<std::string> variable;
    std::vector<WrittenName> labels;
    Box<Properties> properties;
};

struct RelationshipPattern {
    std::optional<std::string> variable;
    std::vector<WrittenName> types;
    Box<Properties> properties;
    Box<HopRange> range;  // present exactly when "*" was written
    Direction direction = Direction::Undirected;
};

// One hop of a path: a relationship and the node after it.
struct PatternHop {
    RelationshipPattern relationship;
    NodePattern node;
};

struct PatternElement {
    NodePattern start;
    std::vector<PatternHop> chain;
};

struct PatternPart {
    Box<std::string> path_variable;  // rare, so boxed as well
    PatternElement element;
};

// ---- Projections ----

struct SortItem {
    Expression expression;
    bool descending = false;
};

struct ProjectionItem {
    Expression expression;
    Box<std::string> alias;  // boxed: a long list of bare items carries no room for one
};

// As with patterns, the optional parts are boxed: a bare "WITH *" stays small.
struct ProjectionBody {
    std::vector<ProjectionItem> items;  // empty for "*"
    Box<std::vector<SortItem>> order_by;
    ExprBox skip;
    ExprBox limit;
};

struct WithClause {
    bool distinct = false;
    ProjectionBody body;
    ExprBox where_clause;
};

struct ReturnClause {
    bool distinct = false;
    ProjectionBody body;
};

// ---- Reading clauses ----

struct YieldItem {
    std::optional<std::string> field;
    std::string variable;
};

struct ProcedureCall {
    std::string procedure_name;  // dotted, as written
    std::vector<Expression> arguments;
    std::vector<YieldItem> yield_items;
};

struct ReadingClause {
    // No member initialisers in the first alternative: the variant must be
    // default-constructible while ReadingClause is still incomplete.
    struct Match {
        bool optional;
        std::vector<PatternPart> pattern;
        std::optional<Expression> where_clause;
    };
    struct Unwind {
        Expression expression;
        std::string variable;
    };
    struct InQueryCall {
        ProcedureCall call;
    };
    struct CallSubquery {
        Box<RegularQuery> query;  // never empty once built
    };
    std::variant<Match, Unwind, InQueryCall, CallSubquery> value;
};

// ---- Updating clauses ----

struct SetItem {
    struct Property {
        std::string variable;
        std::vector<WrittenName> keys;  // never empty; n.a.b gives a, b
        Expression value;
    };
    struct Assign {
        std::string variable;
        Expression value;
    };
    struct AddAssign {
        std::string variable;
        Expression value;
    };
    struct Labels {
        std::string variable;
        std::vector<WrittenName> labels;
    };
    std::variant<Property, Assign, AddAssign, Labels> value;
};

struct RemoveItem {
    struct Labels {
        std::string variable;
        std::vector<WrittenName> labels;
    };
    struct Property {
        std::string variable;
        std::vector<WrittenName> keys;
    };
    std::variant<Labels, Property> value;
};

struct UpdatingClause {
    struct Create {
        std::vector<PatternPart> pattern;
    };
    struct Merge {
        PatternPart pattern_part;
        std::vector<std::vector<SetItem>> on_match;   // one list per ON MATCH SET
        std::vector<std::vector<SetItem>> on_create;  // one list per ON CREATE SET
    };
    struct Set {
        std::vector<SetItem> items;
    };
    struct Remove {
        std::vector<RemoveItem> items;
    };
    struct Delete {
        bool detach = false;
        std::vector<Expression> expressions;
    };
    struct Foreach {
        std::string variable;
        Expression list;
        std::vector<UpdatingClause> body;
    };
    std::variant<Create, Merge, Set, Remove, Delete, Foreach> value;
};

// ---- Queries ----

struct QueryPart {
    std::vector<ReadingClause> reading_clauses;
    std::vector<UpdatingClause> updating_clauses;
    WithClause with_clause;
};

struct SinglePartQuery {
    std::vector<ReadingClause> reading_clauses;
    std::vector<UpdatingClause> updating_clauses;
    std::optional<ReturnClause> return_clause;
};

struct MultiPartQuery {
    std::vector<QueryPart> parts;                  // never empty
    std::vector<ReadingClause> reading_clauses;    // after the last WITH
    std::vector<UpdatingClause> updating_clauses;  // after the last WITH
    std::optional<ReturnClause> return_clause;
};

struct SingleQuery {
    using SinglePart = SinglePartQuery;
    using MultiPart = MultiPartQuery;
    std::variant<SinglePart, MultiPart> value;
};

struct UnionPart {
    bool all = false;
    SingleQuery query;
};

struct RegularQuery {
    SingleQuery first;
    std::vector<UnionPart> unions;
};

struct Statement {
    RegularQuery query;
};

}  // namespace tarnwick
