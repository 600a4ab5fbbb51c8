// The expression node of the syntax tree.
//
// `Expression` is a tagged union of 50 variants, declared in a fixed order
// (`Expression::Kind` gives the same order). Parents own their children:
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
//   - for_each_child(e, f): the direct sub-expressions of one node, in order;
//   - left_spine(e): the chain of first children below e, to unroll a
//     left-folded chain in a loop.
// Recursing into what `walk_expression` does not enter (patterns and
// subqueries held by a variant) is fine: that recursion follows the nesting
// of the query text, which the parser bounds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "parser/syntax/box.h"
#include "util/ordered.h"
#include "util/string_hash.h"

namespace tarnwick {

class Expression;
struct PatternPart;
struct PatternElement;
struct RegularQuery;

using ExprBox = Box<Expression>;

// Where a name that a correction may replace was written: the byte offset of its first byte in
// the query text. Its length is the name's own, since names are kept exactly as written.
using TextOffset = std::uint32_t;
// The place of a name that was not read from a query text (a tree built by hand): never replaced.
inline constexpr TextOffset kNoOffset = static_cast<TextOffset>(-1);

// Key text (as written) to value; one entry per key, iterated in the order the
// keys were first written (a repeated key keeps its place and takes the last
// value), so diagnostics over a map come out in query order. Shared by map
// literals and pattern properties.
using PropertyMap = OrderedMap<ExprBox>;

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

// The variant payloads, in declaration order. Shapes shared by several
// variants are templates whose Tag only tells them apart.
namespace expr {

// Payload shapes shared by several variants; Tag only tells them apart.
template <class Tag>
struct BinaryOp {
    ExprBox left;
    ExprBox right;
};
template <class Tag>
struct UnaryOp {
    ExprBox operand;
};
template <class Tag>
struct QuantifierOp {
    std::string variable;
    ExprBox list;
    ExprBox where_clause;  // optional
};

struct IntegerLiteral {
    std::int64_t value = 0;
};
struct FloatLiteral {
    double value = 0.0;
};
struct StringLiteral {
    std::string value;  // between the quotes, nothing unescaped
};
struct BooleanLiteral {
    bool value = false;
};
struct NullLiteral {};
struct ListLiteral {
    std::vector<ExprBox> elements;
};
struct MapLiteral {
    PropertyMap entries;
};
struct Variable {
    std::string name;
};
struct PropertyLookup {
    ExprBox object;
    std::string key;
    TextOffset key_offset = kNoOffset;
};
struct Subscript {
    ExprBox list;
    ExprBox index;
};
struct ListSlice {
    ExprBox list;
    ExprBox from;  // optional
    ExprBox to;    // optional
};
struct Parameter {
    std::string name;  // after the "$"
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
};
struct CountStar {};
struct CaseAlternative {
    ExprBox when;
    ExprBox then;
};
struct CaseExpression {
    ExprBox operand;  // optional: present only in the simple form
    std::vector<CaseAlternative> alternatives;
    ExprBox else_expression;  // optional
};
struct ListComprehension {
    std::string variable;
    ExprBox list;
    ExprBox where_clause;  // optional
    ExprBox projection;    // optional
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
};
struct ShortestPath {
    bool all = false;  // allShortestPaths
    Box<PatternElement> element;
};
struct PatternComprehension {
    Box<PatternElement> element;
    ExprBox where_clause;  // optional
    ExprBox projection;
};
struct ExistsSubquery {
    std::vector<PatternPart> pattern;
};
struct CountSubquery {
    Box<RegularQuery> query;
};
struct CollectSubquery {
    Box<RegularQuery> query;
};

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
    using IntegerLiteral = expr::IntegerLiteral;
    using FloatLiteral = expr::FloatLiteral;
    using StringLiteral = expr::StringLiteral;
    using BooleanLiteral = expr::BooleanLiteral;
    using NullLiteral = expr::NullLiteral;
    using ListLiteral = expr::ListLiteral;
    using MapLiteral = expr::MapLiteral;
    using Variable = expr::Variable;
    using PropertyLookup = expr::PropertyLookup;
    using Subscript = expr::Subscript;
    using ListSlice = expr::ListSlice;
    using Parameter = expr::Parameter;
    using Or = expr::Or;
    using Xor = expr::Xor;
    using And = expr::And;
    using Not = expr::Not;
    using Equal = expr::Equal;
    using NotEqual = expr::NotEqual;
    using LessThan = expr::LessThan;
    using LessOrEqual = expr::LessOrEqual;
    using GreaterThan = expr::GreaterThan;
    using GreaterOrEqual = expr::GreaterOrEqual;
    using RegexMatch = expr::RegexMatch;
    using IsNull = expr::IsNull;
    using IsNotNull = expr::IsNotNull;
    using In = expr::In;
    using StartsWith = expr::StartsWith;
    using EndsWith = expr::EndsWith;
    using Contains = expr::Contains;
    using Add = expr::Add;
    using Subtract = expr::Subtract;
    using Multiply = expr::Multiply;
    using Divide = expr::Divide;
    using Modulo = expr::Modulo;
    using Power = expr::Power;
    using Negate = expr::Negate;
    using FunctionInvocation = expr::FunctionInvocation;
    using CountStar = expr::CountStar;
    using CaseExpression = expr::CaseExpression;
    using ListComprehension = expr::ListComprehension;
    using QuantifierAll = expr::QuantifierAll;
    using QuantifierAny = expr::QuantifierAny;
    using QuantifierNone = expr::QuantifierNone;
    using QuantifierSingle = expr::QuantifierSingle;
    using Reduce = expr::Reduce;
    using ShortestPath = expr::ShortestPath;
    using PatternComprehension = expr::PatternComprehension;
    using ExistsSubquery = expr::ExistsSubquery;
    using CountSubquery = expr::CountSubquery;
    using CollectSubquery = expr::CollectSubquery;

    using Node = std::variant<
        IntegerLiteral, FloatLiteral, StringLiteral, BooleanLiteral, NullLiteral, ListLiteral,
        MapLiteral, Variable, PropertyLookup, Subscript, ListSlice, Parameter, Or, Xor, And, Not,
        Equal, NotEqual, LessThan, LessOrEqual, GreaterThan, GreaterOrEqual, RegexMatch, IsNull,
        IsNotNull, In, StartsWith, EndsWith, Contains, Add, Subtract, Multiply, Divide, Modulo,
        Power, Negate, FunctionInvocation, CountStar, CaseExpression, ListComprehension,
        QuantifierAll, QuantifierAny, QuantifierNone, QuantifierSingle, Reduce, ShortestPath,
        PatternComprehension, ExistsSubquery, CountSubquery, CollectSubquery>;

    // The variants in declaration order; value = index of `value`.
    enum class Kind : std::uint8_t {
        IntegerLiteral,
        FloatLiteral,
        StringLiteral,
        BooleanLiteral,
        NullLiteral,
        ListLiteral,
        MapLiteral,
        Variable,
        PropertyLookup,
        Subscript,
        ListSlice,
        Parameter,
        Or,
        Xor,
        And,
        Not,
        Equal,
        NotEqual,
        LessThan,
        LessOrEqual,
        GreaterThan,
        GreaterOrEqual,
        RegexMatch,
        IsNull,
        IsNotNull,
        In,
        StartsWith,
        EndsWith,
        Contains,
        Add,
        Subtract,
        Multiply,
        Divide,
        Modulo,
        Power,
        Negate,
        FunctionInvocation,
        CountStar,
        CaseExpression,
        ListComprehension,
        QuantifierAll,
        QuantifierAny,
        QuantifierNone,
        QuantifierSingle,
        Reduce,
        ShortestPath,
        PatternComprehension,
        ExistsSubquery,
        CountSubquery,
        CollectSubquery,
    };

    Node value;

    template <class T>
    static constexpr bool is_alternative = []<class... A>(std::variant<A...>*) {
        return (std::is_same_v<T, A> || ...);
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

static_assert(std::variant_size_v<Expression::Node> == 50);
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

// Calls f(box) for each box of a direct sub-expression of `e`, in source
// order, skipping empty boxes: the operands of operators, list elements, map
// values (in map order), arguments, the parts of CASE, comprehensions,
// quantifiers and REDUCE. It does not enter the patterns of ShortestPath,
// PatternComprehension and ExistsSubquery, nor the queries of CountSubquery
// and CollectSubquery. `E` is Expression or const Expression.
template <class E, class F>
void for_each_child_box(E& e, F&& f) {
    auto one = [&f](auto& box) {
        if (box) f(box);
    };
    std::visit(
        [&](auto& n) {
            using T = std::remove_cvref_t<decltype(n)>;
            if constexpr (is_binary_op_v<T>) {
                one(n.left);
                one(n.right);
            } else if constexpr (is_unary_op_v<T>) {
                one(n.operand);
            } else if constexpr (is_quantifier_v<T>) {
                one(n.list);
                one(n.where_clause);
            } else if constexpr (std::is_same_v<T, Expression::ListLiteral>) {
                for (auto& item : n.elements) one(item);
            } else if constexpr (std::is_same_v<T, Expression::MapLiteral>) {
                for (auto& entry : n.entries) one(entry.second);
            } else if constexpr (std::is_same_v<T, Expression::PropertyLookup>) {
                one(n.object);
            } else if constexpr (std::is_same_v<T, Expression::Subscript>) {
                one(n.list);
                one(n.index);
            } else if constexpr (std::is_same_v<T, Expression::ListSlice>) {
                one(n.list);
                one(n.from);
                one(n.to);
            } else if constexpr (std::is_same_v<T, Expression::FunctionInvocation>) {
                for (auto& arg : n.arguments) one(arg);
            } else if constexpr (std::is_same_v<T, Expression::CaseExpression>) {
                one(n.operand);
                for (auto& alt : n.alternatives) {
                    one(alt.when);
                    one(alt.then);
                }
                one(n.else_expression);
            } else if constexpr (std::is_same_v<T, Expression::ListComprehension>) {
                one(n.list);
                one(n.where_clause);
                one(n.projection);
            } else if constexpr (std::is_same_v<T, Expression::Reduce>) {
                one(n.init);
                one(n.list);
                one(n.expression);
            } else if constexpr (std::is_same_v<T, Expression::PatternComprehension>) {
                one(n.where_clause);
                one(n.projection);
            }
        },
        e.value);
}

// Calls f(child) for each present direct sub-expression of `e`, in the order
// of for_each_child_box. `E` is Expression or const Expression; f takes E&.
template <class E, class F>
void for_each_child(E& e, F&& f) {
    for_each_child_box(e, [&f](auto& box) { f(*box); });
}

// The sub-expression through which a chain of one level continues: the left
// operand of a two-operand operator, the operand of NOT, IS [NOT] NULL and
// unary minus, the object of a property lookup, the list of a subscript or
// slice. Null for every other variant.
const Expression* spine_child(const Expression& e);

// `e`, then its spine child, then that one's, down to the first node without
// one. A walker that recurses may unroll a chain with this: handle the last
// element first, then go back up, visiting each node's other children.
std::vector<const Expression*> left_spine(const Expression& e);

// Iterative depth-first walk over `root` and its direct sub-expressions
// (those of for_each_child, recursively), in source order. For each node:
//   bool visitor.enter(const Expression&)  before its children; false skips
//                                          them and its leave;
//   void visitor.leave(const Expression&)  after its children.
// So enter is a pre-order and leave a post-order visit. The walk uses a heap
// work list, never the call stack, whatever the depth of the tree.
template <class Visitor>
void walk_expression(const Expression& root, Visitor&& visitor) {
    struct Step {
        const Expression* node;
        bool leaving;
    };
    std::vector<Step> work;
    work.push_back({&root, false});
    while (!work.empty()) {
        const Step step = work.back();
        work.pop_back();
        if (step.leaving) {
            visitor.leave(*step.node);
            continue;
        }
        if (!visitor.enter(*step.node)) continue;
        work.push_back({step.node, true});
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
