#include "parser/syntax/tree_equality.h"

#include <algorithm>
#include <bit>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "util/lowercase.h"
#include "util/stack_guard.h"
#include "util/string_hash.h"

namespace tarnwick {
namespace {

// ---- What makes each node what it is: its listed members, in order. Where a name was written
// (offsets, the written places of a map's keys) is no part of it.

// A function's name, which counts lower-cased.
struct CaselessName {
    const std::string& text;
};

// A pattern or subquery held by a variant: compared in place, hashed apart as one unit.
template <class T>
struct Held {
    const T& value;
};
template <class T>
concept HeldUnit = expr::OneOf<T, Box<PatternElement>, std::vector<PatternPart>, Box<RegularQuery>>;

// One member of a node as part of what the node is: nothing, for a place. A pattern or query
// counts as a held unit only where an expression's variant holds it.
template <class T, class M>
auto field(const T& n, M m) {
    if constexpr (listed::is_place_v<M>) {
        return std::tuple<>();
    } else if constexpr (listed::is_caseless_v<M>) {
        return std::tuple<CaselessName>(CaselessName{n.*(m.pointer)});
    } else if constexpr (Expression::is_alternative<T> &&
                         HeldUnit<std::remove_cvref_t<decltype(n.*m)>>) {
        using Unit = Held<std::remove_cvref_t<decltype(n.*m)>>;
        return std::tuple<Unit>(Unit{n.*m});
    } else {
        return std::tie(n.*m);
    }
}
template <listed::Listed T>
auto fields(const T& n) {
    static_assert(listed::lists_every_member<T>(), "members() leaves a member out");
    return std::apply([&n](auto... m) { return std::tuple_cat(field(n, m)...); }, T::members());
}

template <class T>
concept HasFields = requires(const T& t) {
    fields(t);
};
template <class T>
concept Scalar = std::is_integral_v<T> || std::is_enum_v<T>;

// Nested queries are the one place where the walks recurse.
template <class T>
void enter_node() {
    if constexpr (std::is_same_v<T, RegularQuery> || std::is_same_v<T, UpdatingClause>) {
        check_stack();
    }
}

// As the function look-up compares names; most are ASCII, compared without a copy.
bool same_caseless(std::string_view a, std::string_view b) {
    if (is_ascii(a) && is_ascii(b)) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
    }
    return unicode_lower(a) == unicode_lower(b);
}

// ---- Equality: two nodes of one type side by side. Sub-expressions go to the work list.

class Same {
  public:
    using Pair = std::pair<const Expression*, const Expression*>;

    bool operator()(const Expression& a, const Expression& b) {
        work_.push_back({&a, &b});
        return true;
    }
    bool operator()(const PropertyMap& a, const PropertyMap& b) {
        if (a.size() != b.size()) return false;
        for (const auto& [key, value] : a) {
            const ExprBox* other = b.find(key);
            if (!other || !(*this)(value, *other)) return false;
        }
        return true;
    }
    template <class T>
    bool operator()(const Box<T>& a, const Box<T>& b) {
        return a.has_value() == b.has_value() && (!a || (*this)(*a, *b));
    }
    template <class T>
    bool operator()(const std::optional<T>& a, const std::optional<T>& b) {
        return a.has_value() == b.has_value() && (!a || (*this)(*a, *b));
    }
    template <class T>
    bool operator()(const std::vector<T>& a, const std::vector<T>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!(*this)(a[i], b[i])) return false;
        }
        return true;
    }
    template <class... A>
    bool operator()(const std::variant<A...>& a, const std::variant<A...>& b) {
        if (a.index() != b.index()) return false;
        return std::visit(
            [&](const auto& x) {
                using T = std::remove_cvref_t<decltype(x)>;
                return (*this)(x, *std::get_if<T>(&b));
            },
            a);
    }
    template <class T>
    bool operator()(Held<T> a, Held<T> b) {
        return (*this)(a.value, b.value);
    }
    bool operator()(const std::string& a, const std::string& b) { return a == b; }
    bool operator()(const HeldText& a, const HeldText& b) { return a.str() == b.str(); }
    bool operator()(CaselessName a, CaselessName b) { return same_caseless(a.text, b.text); }
    // By bits, as the hash reads them.
    bool operator()(double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    }
    template <Scalar T>
    bool operator()(T a, T b) {
        return a == b;
    }
    template <HasFields T>
    bool operator()(const T& a, const T& b) {
        enter_node<T>();
        const auto fa = fields(a);
        const auto fb = fields(b);
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return ((*this)(std::get<I>(fa), std::get<I>(fb)) && ...);
        }
        (std::make_index_sequence<std::tuple_size_v<decltype(fa)>>{});
    }

    // Compares what is left on the work list.
    bool settle() {
        while (!work_.empty()) {
            const Pair pair = work_.back();
            work_.pop_back();
            if (!(*this)(pair.first->value, pair.second->value)) return false;
        }
        return true;
    }

  private:
    std::vector<Pair> work_;
};

// ---- One node's data for the hash: a visitor V takes data(number), text(view),
// caseless(view), child(expr), map(map) and held(unit). A node's children are the expressions
// directly inside it, in this order; those inside a held unit are no children of the node.

template <class V>
struct Fields {
    V& v;

    void operator()(const Expression& e) { v.child(e); }
    void operator()(const PropertyMap& m) { v.map(m); }
    template <class T>
    void operator()(const Box<T>& b) {
        v.data(b.has_value());
        if (b) (*this)(*b);
    }
    template <class T>
    void operator()(const std::optional<T>& o) {
        v.data(o.has_value());
        if (o) (*this)(*o);
    }
    template <class T>
    void operator()(const std::vector<T>& xs) {
        v.data(xs.size());
        for (const T& x : xs) (*this)(x);
    }
    template <class... A>
    void operator()(const std::variant<A...>& x) {
        v.data(x.index());
        std::visit(*this, x);
    }
    template <class T>
    void operator()(Held<T> h) {
        v.held(h.value);
    }
    void operator()(const std::string& s) { v.text(s); }
    void operator()(const HeldText& s) { v.text(s.str()); }
    void operator()(CaselessName n) { v.caseless(n.text); }
    void operator()(double d) { v.data(std::bit_cast<std::uint64_t>(d)); }
    template <Scalar T>
    void operator()(T x) {
        v.data(static_cast<std::uint64_t>(x));
    }
    template <HasFields T>
    void operator()(const T& x) {
        enter_node<T>();
        std::apply([this](const auto&... f) { ((*this)(f), ...); }, fields(x));
    }
};

// The children of one node, in order.
struct Children {
    std::vector<const Expression*>& out;

    void data(std::uint64_t) {}
    void text(std::string_view) {}
    void caseless(std::string_view) {}
    void child(const Expression& e) { out.push_back(&e); }
    void map(const PropertyMap& m) {
        for (const auto& entry : m) {
            if (entry.second) child(*entry.second);
        }
    }
    template <class T>
    void held(const T&) {}
};

// Keyed by the seed, so that no query can be written to make two trees collide.
std::uint64_t mix(std::uint64_t h, std::uint64_t x, std::uint64_t seed) {
    const unsigned __int128 p = static_cast<unsigned __int128>(h ^ x) * (seed | 1);
    return static_cast<std::uint64_t>(p) ^ static_cast<std::uint64_t>(p >> 64);
}

}  // namespace

bool same_tree(const Expression& a, const Expression& b) {
    Same same;
    return same(a, b) && same.settle();
}

// The hash of one node from its data and its children's hashes, taken in the order of Children;
// or, inside a held unit, from its data and the hash of each expression, walked where it stands.
struct TreeHasher::Mix {
    TreeHasher& hasher;
    bool in_unit;
    std::size_t next;  // in done_, the next child's hash
    std::uint64_t h = hasher.seed_;

    void data(std::uint64_t x) { h = mix(h, x, hasher.seed_); }
    void text(std::string_view s) { data(hash_string(s)); }
    void caseless(std::string_view s) {
        char lowered[32];
        if (s.size() > sizeof lowered || !is_ascii(s)) return text(unicode_lower(s));
        std::transform(s.begin(), s.end(), lowered, ascii_lower);
        text({lowered, s.size()});
    }
    void child(const Expression& e) { data(child_hash(e)); }
    // Each entry hashed on its own and summed, so the order of the entries does not count.
    void map(const PropertyMap& m) {
        std::uint64_t sum = 0;
        for (const auto& [key, value] : m) {
            const std::uint64_t entry =
                mix(hash_string(key), value ? child_hash(*value) : 0, hasher.seed_);
            sum += mix(entry, value.has_value(), hasher.seed_);
        }
        data(m.size());
        data(sum);
    }
    template <class T>
    void held(const T& unit) {
        data(hasher.held_hash(unit));
    }

  private:
    std::uint64_t child_hash(const Expression& e) {
        return in_unit ? hasher.walk(e, nullptr) : hasher.done_[next++];
    }
};

TreeHasher::TreeHasher() : seed_(hash_string("tree")) {}

// A walk that a stop cut short leaves its lists behind; each call starts afresh.
std::uint64_t TreeHasher::hash(const Expression& expression) {
    work_.clear();
    done_.clear();
    return walk(expression, nullptr);
}

void TreeHasher::hash_all(const Expression& root, NodeHashes& out) {
    work_.clear();
    done_.clear();
    walk(root, &out);
}

std::uint64_t TreeHasher::walk(const Expression& root, NodeHashes* out) {
    const std::size_t work_base = work_.size();
    const std::size_t done_base = done_.size();
    work_.push_back({&root, 0, false});
    while (work_.size() > work_base) {
        const Step step = work_.back();
        work_.pop_back();
        if (!step.leaving) {
            children_.clear();
            Children collect{children_};
            Fields<Children>{collect}(step.node->value);
            work_.push_back({step.node, children_.size(), true});
            for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
                work_.push_back({*it, 0, false});
            }
            continue;
        }
        ++nodes_hashed_;
        // Indices, not pointers, into done_: a unit hashed meanwhile walks on top of it.
        const std::size_t first = done_.size() - step.children;
        Mix node{*this, false, first};
        Fields<Mix>{node}(step.node->value);
        done_.resize(first);
        done_.push_back(node.h);
        if (out) out->emplace_back(step.node, node.h);
    }
    const std::uint64_t h = done_.back();
    done_.resize(done_base);
    return h;
}

template <class T>
std::uint64_t TreeHasher::held_hash(const T& held) {
    if (const auto found = held_.find(&held); found != held_.end()) return found->second;
    check_stack();
    Mix unit{*this, true, 0};
    Fields<Mix>{unit}(held);
    held_.emplace(&held, unit.h);
    return unit.h;
}

}  // namespace tarnwick
