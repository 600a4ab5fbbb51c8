// The expression node of the syntax tree.
//
// `Expression` is a tagged union of the variants listed in expression_variants.h, in that
// order (`Expression::Kind` gives the same order). Parents own their children:
// inside an expression every sub-expression is held in an `ExprBox`, and an
// empty box marks an absent optional part. Every text is an owned copy of the
// query text as written; nothing points into the query text or the parse tree.
//
// Long chains. One precedence level matches its operands by repetition, so
// "1 + 1 + ... + 1", a run of NOT or a long postfix chain has no textual
// nesting, yet the left fold makes a tree as deep as the chain. Copying and
// destroying an Expression therefore keep an explicit work list instead of
// recursing into sub-expressions (only a map nested in a map's value, or a
// pattern or query held by a variant, recurses: that follows the nesting of
// the query text, which the parser bounds). Code that walks expressions must
// not recurse along a chain either. Use one of:
//   - walk_expression(root, visitor): iterative pre-/post-order over the
//     direct sub-expressions, in source order (see below);
//   - for_each_child(e, f): the direct sub-expressions of one node, in order,
//     for a walker that keeps its own work list.
// Recursing into what `walk_expression` does not enter (patterns and
// subqueries held by a variant) is fine: that recursion follows the nesting
// of the query text, which the parser bounds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "parser/syntax/box.h"
#include "parser/syntax/expression_variants.h"
#include "parser/syntax/member_list.h"
#include "parser/syntax/written_name.h"
#include "util/ordered.h"
#include "util/string_hash.h"

namespace tarnwick {

class Expression;
struct PatternPart;
struct PatternElement;
struct RegularQuery;

using ExprBox = Box<Expression>;

// Key text (as written) to value; one entry per key, iterated in the order the
// keys were first written (a repeated key keeps its place and takes the last
// value), so diagnostics over a map come out in query order. Shared by map
// literals and pattern properties.
using PropertyMap = OrderedMap<ExprBox>;

// The values of a map's repeated keys that a later value of the same key replaced, in written
// order; none in most maps, so held in a box that stays empty. No part of what the map is: the
// map is listed with them as a place, which equality, the hash and the child walk pass by. Kept
// so that a correction can reach the names they hold.
using DroppedValues = Box<std::vector<ExprBox>>;

// A text held through one pointer. REDUCE is the one payload with two names;
// holding its loop variable apart keeps it, and so every expression node, at
// the width of the next widest payload. Reads as the text it holds.
class HeldText {
  public:
    HeldText() = default;
    HeldText(std::string text) : text_(std::move(text)) {}  // NOLINT: implicit on purpose
    const std::string& str() const {
        static const std::string kEmpty;
        return text_ ? *text_ : kEmpty;
    }
    operator std::string_view() const { return str(); }  // NOLINT: implicit on purpose
    bool operator==(std::string_view other) const { return str() == other; }

  private:
    Box<std::string> text_;
};

// The variant payloads. Each lists its members, in source order, with `members()`: the child
// walk, copies, equality and the hash all go through that one list.
namespace expr {

// Payload shapes shared by several variants; Tag only tells them apart.
template <class Tag>
struct BinaryOp {
    ExprBox left;
    ExprBox right;
    static constexpr auto members() { return std::tuple{&BinaryOp::left, &BinaryOp::right}; }
};
template <class Tag>
struct UnaryOp {
    ExprBox operand;
    static constexpr auto members() { return std::tuple{&UnaryOp::operand}; }
};
template <class Tag>
struct QuantifierOp {
    std::string variable;
    ExprBox list;
    ExprBox where_clause;  // optional
    static constexpr auto members() {
        return std::tuple{&QuantifierOp::variable, &QuantifierOp::list,
                          &QuantifierOp::where_clause};
    }
};

struct IntegerLiteral {
    std::int64_t value = 0;
    static constexpr auto members() { return std::tuple{&IntegerLiteral::value}; }
};
struct FloatLiteral {
    double value = 0.0;
    static constexpr auto members() { return std::tuple{&FloatLiteral::value}; }
};
struct StringLiteral {
    std::string value;  // between the quotes, nothing unescaped
    static constexpr auto members() { return std::tuple{&StringLiteral::value}; }
};
struct BooleanLiteral {
    bool value = false;
    static constexpr auto members() { return std::tuple{&BooleanLiteral::value}; }
};
struct NullLiteral {
    static constexpr auto members() { return std::tuple{}; }
};
struct ListLiteral {
    std::vector<ExprBox> elements;
    static constexpr auto members() { return std::tuple{&ListLiteral::elements}; }
};
struct MapLiteral {
    PropertyMap entries;
    DroppedValues dropped;
    static constexpr auto members() {
        return std::tuple{&MapLiteral::entries, listed::place(&MapLiteral::dropped)};
    }
};
struct Variable {
    std::string name;
    static constexpr auto members() { return std::tuple{&Variable::name}; }
};
struct PropertyLookup {
    ExprBox object;
    WrittenName key;
    static constexpr auto members() {
        return std::tuple{&PropertyLookup::object, &PropertyLookup::key};
    }
};
struct Subscript {
    ExprBox list;
    ExprBox index;
    static constexpr auto members() { return std::tuple{&Subscript::list, &Subscript::index}; }
};
struct ListSlice {
    ExprBox list;
    ExprBox from;  // optional
    ExprBox to;    // optional
    static constexpr auto members() {
        return std::tuple{&ListSlice::list, &ListSlice::from, &ListSlice::to};
    }
};
struct Parameter {
    std::string name;  // after the "$"
    static constexpr auto members() { return std::tuple{&Parameter::name}; }
};
using Or = BinaryOp<struct OrTag>;
using Xor = BinaryOp<struct XorTag>;
using And = BinaryOp<struct AndTag>;
using Not = UnaryOp<struct NotTag>;
using Equal = BinaryOp<struct EqualTag>;
using NotEqual = BinaryOp<struct NotEqualTag>;
using LessThan = BinaryOp<struct LessThanTag>;
using LessOrEqual = BinaryOp<struct LessOrEqualTag>;
using GreaterThan = BinaryOp<struct GreaterThanTag>;
using GreaterOrEqual = BinaryOp<struct GreaterOrEqualTag>;
using RegexMatch = BinaryOp<struct RegexMatchTag>;
using IsNull = UnaryOp<struct IsNullTag>;
using IsNotNull = UnaryOp<struct IsNotNullTag>;
using In = BinaryOp<struct InTag>;
using StartsWith = BinaryOp<struct StartsWithTag>;
using EndsWith = BinaryOp<struct EndsWithTag>;
using Contains = BinaryOp<struct ContainsTag>;
using Add = BinaryOp<struct AddTag>;
using Subtract = BinaryOp<struct SubtractTag>;
using Multiply = BinaryOp<struct MultiplyTag>;
using Divide = BinaryOp<struct DivideTag>;
using Modulo = BinaryOp<struct ModuloTag>;
using Power = BinaryOp<struct PowerTag>;
using Negate = UnaryOp<struct NegateTag>;
struct FunctionInvocation {
    std::string name;  // namespace and dots included, case kept
    std::vector<ExprBox> arguments;
    bool distinct = false;
    static constexpr auto members() {
        return std::tuple{listed::caseless(&FunctionInvocation::name),
                          &FunctionInvocation::arguments, &FunctionInvocation::distinct};
    }
};
struct CountStar {
    static constexpr auto members() { return std::tuple{}; }
};
struct CaseAlternative {
    ExprBox when;
    ExprBox then;
    static constexpr auto members() {
        return std::tuple{&CaseAlternative::when, &CaseAlternative::then};
    }
};
struct CaseExpression {
    ExprBox operand;  // optional: present only in the simple form
    std::vector<CaseAlternative> alternatives;
    ExprBox else_expression;  // optional
    static constexpr auto members() {
        return std::tuple{&CaseExpression::operand, &CaseExpression::alternatives,
                          &CaseExpression::else_expression};
    }
};
struct ListComprehension {
    std::string variable;
    ExprBox list;
    ExprBox where_clause;  // optional
    ExprBox projection;    // optional
    static constexpr auto members() {
        return std::tuple{&ListComprehension::variable, &ListComprehension::list,
                          &ListComprehension::where_clause, &ListComprehension::projection};
    }
};
using QuantifierAll = QuantifierOp<struct QuantifierAllTag>;
using QuantifierAny = QuantifierOp<struct QuantifierAnyTag>;
using QuantifierNone = QuantifierOp<struct QuantifierNoneTag>;
using QuantifierSingle = QuantifierOp<struct QuantifierSingleTag>;
struct Reduce {
    std::string accumulator;
    ExprBox init;
    HeldText variable;
    ExprBox list;
    ExprBox expression;
    static constexpr auto members() {
        return std::tuple{&Reduce::accumulator, &Reduce::init, &Reduce::variable, &Reduce::list,
                          &Reduce::expression};
    }
};
struct ShortestPath {
    bool all = false;  // allShortestPaths
    Box<PatternElement> element;
    static constexpr auto members() {
        return std::tuple{&ShortestPath::all, &ShortestPath::element};
    }
};
struct PatternComprehension {
    Box<PatternElement> element;
    ExprBox where_clause;  // optional
    ExprBox projection;
    static constexpr auto members() {
        return std::tuple{&PatternComprehension::element, &PatternComprehension::where_clause,
                          &PatternComprehension::projection};
    }
};
struct ExistsSubquery {
    std::vector<PatternPart> pattern;
    static constexpr auto members() { return std::tuple{&ExistsSubquery::pattern}; }
};
struct CountSubquery {
    Box<RegularQuery> query;
    static constexpr auto members() { return std::tuple{&CountSubquery::query}; }
};
struct CollectSubquery {
    Box<RegularQuery> query;
    static constexpr auto members() { return std::tuple{&CollectSubquery::query}; }
};

template <class T, class... A>
concept OneOf = (std::is_same_v<T, A> || ...);

// Members that hold no sub-expression the child walk enters: plain data, and the patterns and
// queries that some variants hold.
template <class T>
concept HeldApart = OneOf<T, std::string, HeldText, bool, std::int64_t, double, WrittenName,
                          Box<PatternElement>, std::vector<PatternPart>, Box<RegularQuery>>;

// A list whose items the child walk enters.
template <class T>
inline constexpr bool is_list_v = false;
template <class T>
inline constexpr bool is_list_v<std::vector<T>> = std::is_same_v<T, ExprBox> || listed::Listed<T>;

template <class N, class F>
void for_each_payload_child_box(N& n, F& f);

// The boxes of sub-expressions in one member, in order, skipping empty boxes.
template <class M, class F>
void for_each_member_child_box(M& m, F& f) {
    using T = std::remove_const_t<M>;
    // Held-apart members first: the patterns and queries list their members too.
    if constexpr (HeldApart<T>) {
    } else if constexpr (std::is_same_v<T, ExprBox>) {
        if (m) f(m);
    } else if constexpr (listed::Listed<T>) {
        for_each_payload_child_box(m, f);
    } else if constexpr (is_list_v<T>) {
        for (auto& item : m) for_each_member_child_box(item, f);
    } else {
        static_assert(std::is_same_v<T, PropertyMap>,
                      "a payload member the child walk does not know");
        for (auto& entry : m) for_each_member_child_box(entry.second, f);
    }
}

// The boxes of sub-expressions in member `m` of `n`; none in a place.
template <class N, class M, class F>
void for_each_listed_child_box(N& n, M m, F& f) {
    if constexpr (!listed::is_place_v<M>) for_each_member_child_box(listed::member(n, m), f);
}

// The boxes of sub-expressions in payload `n`, in source order, skipping empty boxes.
template <class N, class F>
void for_each_payload_child_box(N& n, F& f) {
    std::apply([&](auto... m) { (for_each_listed_child_box(n, m, f), ...); },
               std::remove_const_t<N>::members());
}

}  // namespace expr

class Expression {
  public:
    // The payloads, also reachable as Expression::IntegerLiteral and so on.
    template <class Tag>
    using BinaryOp = expr::BinaryOp<Tag>;
    template <class Tag>
    using UnaryOp = expr::UnaryOp<Tag>;
    template <class Tag>
    using QuantifierOp = expr::QuantifierOp<Tag>;
    using CaseAlternative = expr::CaseAlternative;
#define TARNWICK_EXPRESSION_ALIAS(name) using name = expr::name;
    TARNWICK_EXPRESSION_VARIANTS(TARNWICK_EXPRESSION_ALIAS)
#undef TARNWICK_EXPRESSION_ALIAS

  private:
    // The variant of all but the first: lets the list put a comma before each entry.
    template <class Unused, class... T>
    using VariantOf = std::variant<T...>;

  public:
#define TARNWICK_EXPRESSION_TYPE(name) , expr::name
    using Node = VariantOf<void TARNWICK_EXPRESSION_VARIANTS(TARNWICK_EXPRESSION_TYPE)>;
#undef TARNWICK_EXPRESSION_TYPE

    // The variants in the variant's order; value = index of `value`.
    enum class Kind : std::uint8_t {
#define TARNWICK_EXPRESSION_KIND(name) name,
        TARNWICK_EXPRESSION_VARIANTS(TARNWICK_EXPRESSION_KIND)
#undef TARNWICK_EXPRESSION_KIND
    };

    Node value;

    template <class T>
    static constexpr bool is_alternative = []<class... A>(std::variant<A...>*) {
        return (std::is_same_v<T, A> || ...);
    }(static_cast<Node*>(nullptr));

    // The kind of payload T; not a constant when T is not exactly one of the variants.
    template <class T>
    static constexpr Kind kind_of = []<class... A>(std::variant<A...>*) {
        std::size_t index = 0;
        std::size_t seen = 0;
        std::size_t at = 0;
        ((std::is_same_v<T, A> ? (index = at++, ++seen) : ++at), ...);
        if (seen != 1) throw "not one variant";
        return static_cast<Kind>(index);
    }(static_cast<Node*>(nullptr));

    Expression();
    template <class T>
    requires is_alternative<std::remove_cvref_t<T>> Expression(T&& payload)
        : value(std::forward<T>(payload)) {}  // NOLINT: implicit on purpose

    // Deep copy and destruction keep an explicit work list: no recursion per
    // sub-expression, so chains of any length fit on a small stack.
    Expression(const Expression& other);
    Expression(Expression&& other) noexcept;
    Expression& operator=(const Expression& other);
    Expression& operator=(Expression&& other) noexcept;
    ~Expression();

    Kind kind() const { return static_cast<Kind>(value.index()); }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(value);
    }
    template <class T>
    const T* get_if() const {
        return std::get_if<T>(&value);
    }
    template <class T>
    T* get_if() {
        return std::get_if<T>(&value);
    }
};

// Each kind names its own variant, and each payload is one variant only.
#define TARNWICK_EXPRESSION_KIND_CHECK(name)                                 \
    static_assert(Expression::kind_of<expr::name> == Expression::Kind::name, \
                  #name " is not the variant of its kind");
TARNWICK_EXPRESSION_VARIANTS(TARNWICK_EXPRESSION_KIND_CHECK)
#undef TARNWICK_EXPRESSION_KIND_CHECK

// Long queries hold one node per operand; a wider payload widens them all.
static_assert(sizeof(Expression) <= 72);

// The name of a variant exactly as declared ("IntegerLiteral", ...).
std::string_view expression_kind_name(Expression::Kind kind);

template <class T>
inline constexpr bool is_binary_op_v = false;
template <class Tag>
inline constexpr bool is_binary_op_v<expr::BinaryOp<Tag>> = true;
template <class T>
inline constexpr bool is_unary_op_v = false;
template <class Tag>
inline constexpr bool is_unary_op_v<expr::UnaryOp<Tag>> = true;
template <class T>
inline constexpr bool is_quantifier_v = false;
template <class Tag>
inline constexpr bool is_quantifier_v<expr::QuantifierOp<Tag>> = true;

// Payloads that decisions per variant often treat alike. Such a decision takes each payload by
// a group or by name, never by a catch-all, so a new variant in no group does not compile until
// each decision names it.
template <class T>
concept OperatorPayload = is_binary_op_v<T> || is_unary_op_v<T>;
template <class T>
concept ScalarLiteralPayload =
    expr::OneOf<T, expr::IntegerLiteral, expr::FloatLiteral, expr::StringLiteral,
                expr::BooleanLiteral, expr::NullLiteral>;
template <class T>
concept QuantifierPayload = is_quantifier_v<T>;
template <class T>
concept SubqueryPayload =
    expr::OneOf<T, expr::ExistsSubquery, expr::CountSubquery, expr::CollectSubquery>;

// Calls f(box) for each box of a direct sub-expression of `e`, in source
// order, skipping empty boxes: the operands of operators, list elements, map
// values (in map order), arguments, the parts of CASE, comprehensions,
// quantifiers and REDUCE. It does not enter the patterns of ShortestPath,
// PatternComprehension and ExistsSubquery, nor the queries of CountSubquery
// and CollectSubquery. `E` is Expression or const Expression.
template <class E, class F>
void for_each_child_box(E& e, F&& f) {
    std::visit([&f](auto& n) { expr::for_each_payload_child_box(n, f); }, e.value);
}

// Calls f(child) for each present direct sub-expression of `e`, in the order
// of for_each_child_box. `E` is Expression or const Expression; f takes E&.
template <class E, class F>
void for_each_child(E& e, F&& f) {
    for_each_child_box(e, [&f](auto& box) { f(*box); });
}

// Iterative depth-first walk over `root` and its direct sub-expressions
// (those of for_each_child, recursively), in source order. For each node:
//   bool visitor.enter(const Expression&)  before its children; false skips
//                                          them and its leave;
//   void visitor.leave(const Expression&)  after its children; a visitor
//                                          may go without.
// So enter is a pre-order and leave a post-order visit. The walk uses a heap
// work list, never the call stack, whatever the depth of the tree.
template <class Visitor>
void walk_expression(const Expression& root, Visitor&& visitor) {
    constexpr bool leaves = requires { visitor.leave(root); };
    struct Step {
        const Expression* node;
        bool leaving;
    };
    std::vector<Step> work;
    work.push_back({&root, false});
    while (!work.empty()) {
        const Step step = work.back();
        work.pop_back();
        if constexpr (leaves) {
            if (step.leaving) {
                visitor.leave(*step.node);
                continue;
            }
        }
        if (!visitor.enter(*step.node)) continue;
        if constexpr (leaves) work.push_back({step.node, true});
        const std::size_t first = work.size();
        for_each_child(*step.node, [&work](const Expression& child) {
            work.push_back({&child, false});
        });
        // Children were pushed in source order; pop them in source order.
        for (std::size_t i = first, j = work.size(); i + 1 < j; ++i, --j)
            std::swap(work[i], work[j - 1]);
    }
}

}  // namespace tarnwick

// The pattern and query types that some variants hold complete the tree.
#include "parser/syntax/ast.h"
