#include "parser/syntax/expression.h"

#include <array>

namespace tarnwick {
namespace {

// A node to fill with a copy of `source`'s node, children still to come.
struct CopyJob {
    const Expression* source;
    Expression* target;
};
using CopyJobs = std::vector<CopyJob>;

// A fresh box for the copy of `source`; its contents come from a later job.
ExprBox copy_slot(const ExprBox& source, CopyJobs& jobs) {
    if (!source) return {};
    ExprBox slot(Expression{});
    jobs.push_back({source.get(), slot.get()});
    return slot;
}

std::vector<ExprBox> copy_slots(const std::vector<ExprBox>& source, CopyJobs& jobs) {
    std::vector<ExprBox> out;
    out.reserve(source.size());
    for (const ExprBox& item : source) out.push_back(copy_slot(item, jobs));
    return out;
}

template <class T>
concept LeafPayload = std::is_same_v<T, Expression::IntegerLiteral> ||
    std::is_same_v<T, Expression::FloatLiteral> || std::is_same_v<T, Expression::StringLiteral> ||
    std::is_same_v<T, Expression::BooleanLiteral> || std::is_same_v<T, Expression::NullLiteral> ||
    std::is_same_v<T, Expression::MapLiteral> || std::is_same_v<T, Expression::Variable> ||
    std::is_same_v<T, Expression::Parameter> || std::is_same_v<T, Expression::CountStar> ||
    std::is_same_v<T, Expression::ShortestPath> || std::is_same_v<T, Expression::ExistsSubquery> ||
    std::is_same_v<T, Expression::CountSubquery> || std::is_same_v<T, Expression::CollectSubquery>;

// Payload copies whose direct sub-expressions are left to later jobs. The
// patterns and queries of the leaf payloads copy normally: their depth is
// the query's nesting depth, which the parser bounds. A map copies whole, so
// that the copy keeps the iteration order of its source; each value is then
// copied by its own work list.
template <LeafPayload T>
T shallow(const T& n, CopyJobs&) {
    return n;
}
template <class Tag>
Expression::BinaryOp<Tag> shallow(const Expression::BinaryOp<Tag>& n, CopyJobs& jobs) {
    ExprBox left = copy_slot(n.left, jobs);
    return {std::move(left), copy_slot(n.right, jobs)};
}
template <class Tag>
Expression::UnaryOp<Tag> shallow(const Expression::UnaryOp<Tag>& n, CopyJobs& jobs) {
    return {copy_slot(n.operand, jobs)};
}
template <class Tag>
Expression::QuantifierOp<Tag> shallow(const Expression::QuantifierOp<Tag>& n, CopyJobs& jobs) {
    Expression::QuantifierOp<Tag> out;
    out.variable = n.variable;
    out.list = copy_slot(n.list, jobs);
    out.where_clause = copy_slot(n.where_clause, jobs);
    return out;
}
Expression::ListLiteral shallow(const Expression::ListLiteral& n, CopyJobs& jobs) {
    return {copy_slots(n.elements, jobs)};
}
Expression::PropertyLookup shallow(const Expression::PropertyLookup& n, CopyJobs& jobs) {
    return {copy_slot(n.object, jobs), n.key, n.key_offset};
}
Expression::Subscript shallow(const Expression::Subscript& n, CopyJobs& jobs) {
    ExprBox list = copy_slot(n.list, jobs);
    return {std::move(list), copy_slot(n.index, jobs)};
}
Expression::ListSlice shallow(const Expression::ListSlice& n, CopyJobs& jobs) {
    Expression::ListSlice out;
    out.list = copy_slot(n.list, jobs);
    out.from = copy_slot(n.from, jobs);
    out.to = copy_slot(n.to, jobs);
    return out;
}
Expression::FunctionInvocation shallow(const Expression::FunctionInvocation& n, CopyJobs& jobs) {
    return {n.name, copy_slots(n.arguments, jobs), n.distinct};
}
Expression::CaseExpression shallow(const Expression::CaseExpression& n, CopyJobs& jobs) {
    Expression::CaseExpression out;
    out.operand = copy_slot(n.operand, jobs);
    out.alternatives.reserve(n.alternatives.size());
    for (const auto& alt : n.alternatives) {
        Expression::CaseAlternative copy;
        copy.when = copy_slot(alt.when, jobs);
        copy.then = copy_slot(alt.then, jobs);
        out.alternatives.push_back(std::move(copy));
    }
    out.else_expression = copy_slot(n.else_expression, jobs);
    return out;
}
Expression::ListComprehension shallow(const Expression::ListComprehension& n, CopyJobs& jobs) {
    Expression::ListComprehension out;
    out.variable = n.variable;
    out.list = copy_slot(n.list, jobs);
    out.where_clause = copy_slot(n.where_clause, jobs);
    out.projection = copy_slot(n.projection, jobs);
    return out;
}
Expression::Reduce shallow(const Expression::Reduce& n, CopyJobs& jobs) {
    Expression::Reduce out;
    out.accumulator = n.accumulator;
    out.init = copy_slot(n.init, jobs);
    out.variable = n.variable;
    out.list = copy_slot(n.list, jobs);
    out.expression = copy_slot(n.expression, jobs);
    return out;
}
Expression::PatternComprehension shallow(const Expression::PatternComprehension& n,
                                         CopyJobs& jobs) {
    Expression::PatternComprehension out;
    out.element = n.element;
    out.where_clause = copy_slot(n.where_clause, jobs);
    out.projection = copy_slot(n.projection, jobs);
    return out;
}

void copy_node(const Expression& source, Expression& target, CopyJobs& jobs) {
    std::visit([&](const auto& n) { target.value = shallow(n, jobs); }, source.value);
}

// The sub-expressions still to destroy: most trees fit the fixed part, so
// destroying one rarely allocates.
class DetachedList {
  public:
    bool empty() const { return size_ == 0; }
    // May throw before ownership moves.
    void push(Expression* e) {
        if (size_ < kFixed) {
            fixed_[size_++] = e;
            return;
        }
        more_.push_back(e);
        ++size_;
    }
    Expression* pop() {
        --size_;
        if (size_ < kFixed) return fixed_[size_];
        Expression* e = more_.back();
        more_.pop_back();
        return e;
    }

  private:
    static constexpr std::size_t kFixed = 32;
    Expression* fixed_[kFixed];
    std::vector<Expression*> more_;
    std::size_t size_ = 0;
};

// Moves the direct sub-expressions of `e` out into `owned`, leaving `e`
// without children, so destroying `e` recurses no further.
void detach_children(Expression& e, DetachedList& owned) {
    for_each_child_box(e, [&owned](ExprBox& box) {
        owned.push(box.get());  // may throw before ownership moves
        (void)box.release();
    });
}

bool has_children(const Expression& e) {
    bool any = false;
    for_each_child(e, [&any](const Expression&) { any = true; });
    return any;
}

constexpr std::array<std::string_view, 50> kKindNames = {
    "IntegerLiteral",
    "FloatLiteral",
    "StringLiteral",
    "BooleanLiteral",
    "NullLiteral",
    "ListLiteral",
    "MapLiteral",
    "Variable",
    "PropertyLookup",
    "Subscript",
    "ListSlice",
    "Parameter",
    "Or",
    "Xor",
    "And",
    "Not",
    "Equal",
    "NotEqual",
    "LessThan",
    "LessOrEqual",
    "GreaterThan",
    "GreaterOrEqual",
    "RegexMatch",
    "IsNull",
    "IsNotNull",
    "In",
    "StartsWith",
    "EndsWith",
    "Contains",
    "Add",
    "Subtract",
    "Multiply",
    "Divide",
    "Modulo",
    "Power",
    "Negate",
    "FunctionInvocation",
    "CountStar",
    "CaseExpression",
    "ListComprehension",
    "QuantifierAll",
    "QuantifierAny",
    "QuantifierNone",
    "QuantifierSingle",
    "Reduce",
    "ShortestPath",
    "PatternComprehension",
    "ExistsSubquery",
    "CountSubquery",
    "CollectSubquery",
};

}  // namespace

Expression::Expression() = default;

Expression::Expression(const Expression& other) {
    CopyJobs jobs;
    copy_node(other, *this, jobs);
    while (!jobs.empty()) {
        const CopyJob job = jobs.back();
        jobs.pop_back();
        copy_node(*job.source, *job.target, jobs);
    }
}

Expression::Expression(Expression&& other) noexcept : value(std::move(other.value)) {}

Expression& Expression::operator=(const Expression& other) {
    if (this != &other) {
        Expression copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Expression& Expression::operator=(Expression&& other) noexcept {
    if (this != &other) {
        // The old payload goes through the iterative destructor.
        Expression old(std::move(*this));
        value = std::move(other.value);
    }
    return *this;
}

Expression::~Expression() {
    if (!has_children(*this)) return;
    DetachedList owned;
    detach_children(*this, owned);
    while (!owned.empty()) {
        Expression* e = owned.pop();
        detach_children(*e, owned);
        delete e;
    }
}

std::string_view expression_kind_name(Expression::Kind kind) {
    return kKindNames[static_cast<std::size_t>(kind)];
}

const Expression* spine_child(const Expression& e) {
    return std::visit(
        [](const auto& n) -> const Expression* {
            using T = std::remove_cvref_t<decltype(n)>;
            if constexpr (is_binary_op_v<T>) {
                return n.left.get();
            } else if constexpr (is_unary_op_v<T>) {
                return n.operand.get();
            } else if constexpr (std::is_same_v<T, Expression::PropertyLookup>) {
                return n.object.get();
            } else if constexpr (std::is_same_v<T, Expression::Subscript> ||
                                 std::is_same_v<T, Expression::ListSlice>) {
                return n.list.get();
            } else {
                return nullptr;
            }
        },
        e.value);
}

std::vector<const Expression*> left_spine(const Expression& e) {
    std::vector<const Expression*> out;
    for (const Expression* at = &e; at != nullptr; at = spine_child(*at)) out.push_back(at);
    return out;
}

}  // namespace tarnwick
