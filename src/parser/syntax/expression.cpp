#include "parser/syntax/expression.h"

#include <iterator>
#include <tuple>
#include <utility>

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

template <class T>
T shallow(const T& n, CopyJobs& jobs);

// A member's copy whose sub-expressions are left to later jobs. The patterns
// and queries that some variants hold copy normally: their depth is the
// query's nesting depth, which the parser bounds. A map copies whole, so that
// the copy keeps the iteration order of its source; each value is then copied
// by its own work list.
template <class M>
void copy_member(M& to, const M& from, CopyJobs& jobs) {
    if constexpr (expr::HeldApart<M>) {
        to = from;
    } else if constexpr (std::is_same_v<M, ExprBox>) {
        to = copy_slot(from, jobs);
    } else if constexpr (listed::Listed<M>) {
        to = shallow(from, jobs);
    } else if constexpr (expr::is_list_v<M>) {
        to.reserve(from.size());
        for (const auto& item : from) copy_member(to.emplace_back(), item, jobs);
    } else {
        to = from;
    }
}

template <class T>
T shallow(const T& n, CopyJobs& jobs) {
    // A member that members() misses would be passed by in copies, equality and the hash alike.
    static_assert(listed::lists_every_member<T>(), "members() leaves a member out");
    T out;
    std::apply(
        [&](auto... m) { (copy_member(listed::member(out, m), listed::member(n, m), jobs), ...); },
        T::members());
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

#define TARNWICK_EXPRESSION_NAME(name) #name,
constexpr std::string_view kKindNames[] = {TARNWICK_EXPRESSION_VARIANTS(TARNWICK_EXPRESSION_NAME)};
#undef TARNWICK_EXPRESSION_NAME
static_assert(std::size(kKindNames) == std::variant_size_v<Expression::Node>);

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

}  // namespace tarnwick
