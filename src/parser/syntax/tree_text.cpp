// Text of expressions and patterns.
#include "parser/syntax/tree_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tarnwick {
namespace {

// One piece of output: a text, or an expression still to expand.
struct Piece {
    // Null when the piece is plain text; otherwise the expression still to expand, and the text is
    // left empty.
    const Expression* expression = nullptr;
    std::string text;
};

// Collects the pieces of one node in output order, so a print overload can chain texts and child
// boxes with <<. Children go in unexpanded, which keeps tree_text a loop rather than a recursion.
class Pieces {
  public:
    Pieces& operator<<(std::string text) {
        items.push_back({nullptr, std::move(text)});
        return *this;
    }
    // An empty box becomes "_", the mark for an absent optional part: a list comprehension without
    // WHERE reads ListComprehension(x, l, _, p).
    Pieces& operator<<(const ExprBox& box) {
        if (box)
            items.push_back({box.get(), {}});
        else
            items.push_back({nullptr, "_"});
        return *this;
    }
    std::vector<Piece> items;
};

// to_chars gives the shortest text that reads back to the same double. A whole value gets ".0" so
// that it differs from an integer literal: 2.0 gives "2", then "2.0". A value in exponent form
// such as "1e+20" is kept as it is.
std::string float_text(double value) {
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (std::isnan(value)) return "nan";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string out(buffer, end);
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

std::string properties_text(const Properties& properties);

// Pointers to the entries are sorted by key, which avoids copying them: {b: 1, a: 2} reads "{a: 2,
// b: 1}", so maps with the same entries read alike. out.size() > 1 means an entry is already
// written and a separator is needed.
std::string map_text(const PropertyMap& map) {
    std::vector<const PropertyMap::value_type*> entries;
    for (const auto& entry : map) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });
    std::string out = "{";
    for (const auto* entry : entries) {
        if (out.size() > 1) out += ", ";
        out += entry->first + ": " + tree_text(*entry->second);
    }
    return out + "}";
}

// One overload per alternative, so a new alternative does not compile until it has a text.
std::string properties_text(const Properties::Map& map) { return map_text(map); }
// A parameter given for the properties reads as $name, like a parameter expression.
std::string properties_text(const Properties::Parameter& parameter) { return "$" + parameter.name; }
// Dispatches on the form in which the properties were written.
std::string properties_text(const Properties& properties) {
    return std::visit([](const auto& written) { return properties_text(written); },
                      properties.value);
}

// The space before the properties goes in only after a variable or label: (a:A {k: 1}), but ({k:
// 1}). A bare node reads "()".
std::string node_text(const NodePattern& node) {
    std::string out = "(";
    out += node.variable.value_or("");
    for (const WrittenName& label : node.labels) {
        out += ':';
        out += label.text;
    }
    if (node.properties) {
        if (out.size() > 1) out += " ";
        out += properties_text(*node.properties);
    }
    return out + ")";
}

std::string relationship_text(const RelationshipPattern& rel) {
    std::string detail = rel.variable.value_or("");
    for (std::size_t k = 0; k < rel.types.size(); ++k) {
        detail += k == 0 ? ':' : '|';
        detail += rel.types[k].text;
    }
    if (rel.range) {
        detail += "*";
        if (rel.range->min) detail += std::to_string(*rel.range->min);
        detail += "..";
        if (rel.range->max) detail += std::to_string(*rel.range->max);
    }
    if (rel.properties) {
        if (!detail.empty()) detail += " ";
        detail += properties_text(*rel.properties);
    }
    // Incoming reads <-[...]-, Outgoing reads -[...]->, and any other direction reads -[...]-.
    const char* left = rel.direction == Direction::Incoming ? "<-[" : "-[";
    const char* right = rel.direction == Direction::Outgoing ? "]->" : "]-";
    return left + detail + right;
}

// The pieces of one expression node, its children as expressions: one overload per payload,
// so a variant without one does not compile. `name` is the variant's name.
template <class Tag>
void print(Pieces& p, const std::string& name, const expr::BinaryOp<Tag>& n) {
    // name + "(" builds one text piece. Every << after it returns the same Pieces, so the operands
    // land between the separators in the order written.
    p << name + "(" << n.left << ", " << n.right << ")";
}
template <class Tag>
void print(Pieces& p, const std::string& name, const expr::UnaryOp<Tag>& n) {
    p << name + "(" << n.operand << ")";
}
template <class Tag>
void print(Pieces& p, const std::string& name, const expr::QuantifierOp<Tag>& n) {
    // The bound variable is a plain name, not an expression, so it is joined into the text piece.
    p << name + "(" + n.variable + ", " << n.list << ", " << n.where_clause << ")";
}
void print(Pieces& p, const std::string&, const expr::IntegerLiteral& n) {
    p << std::to_string(n.value);
}
void print(Pieces& p, const std::string&, const expr::FloatLiteral& n) { p << float_text(n.value); }
void print(Pieces& p, const std::string&, const expr::StringLiteral& n) {
    p << "'" + n.value + "'";
}
void print(Pieces& p, const std::string&, const expr::BooleanLiteral& n) {
    p << (n.value ? "true" : "false");
}
void print(Pieces& p, const std::string&, const expr::NullLiteral&) { p << "null"; }
void print(Pieces& p, const std::string&, const expr::ListLiteral& n) {
    p << "[";
    // The separator goes in only from the second element on. Both branches of the conditional are
    // the same Pieces, so the element is always appended.
    for (std::size_t k = 0; k < n.elements.size(); ++k) (k ? p << ", " : p) << n.elements[k];
    p << "]";
}
void print(Pieces& p, const std::string&, const expr::MapLiteral& n) { p << map_text(n.entries); }
void print(Pieces& p, const std::string&, const expr::Variable& n) { p << n.name; }
void print(Pieces& p, const std::string&, const expr::Parameter& n) { p << "$" + n.name; }
void print(Pieces& p, const std::string& name, const expr::PropertyLookup& n) {
    // The key is a written name, so it is appended to the ", " text rather than pushed as a child.
    p << name + "(" << n.object << ", " + n.key.text + ")";
}
void print(Pieces& p, const std::string& name, const expr::Subscript& n) {
    p << name + "(" << n.list << ", " << n.index << ")";
}
void print(Pieces& p, const std::string& name, const expr::ListSlice& n) {
    p << name + "(" << n.list << ", " << n.from << ", " << n.to << ")";
}
void print(Pieces& p, const std::string&, const expr::FunctionInvocation& n) {
    // Prints the function's name as stored, not the kind name: count(DISTINCT x).
    p << n.name + (n.distinct ? "(DISTINCT " : "(");
    for (std::size_t k = 0; k < n.arguments.size(); ++k) (k ? p << ", " : p) << n.arguments[k];
    p << ")";
}
// Has no children, so only the kind name is printed.
void print(Pieces& p, const std::string& name, const expr::CountStar&) { p << name; }
void print(Pieces& p, const std::string& name, const expr::CaseExpression& n) {
    // An absent operand or ELSE reads "_". The alternatives read as when -> then inside brackets.
    p << name + "(" << n.operand << ", [";
    for (std::size_t k = 0; k < n.alternatives.size(); ++k)
        (k ? p << ", " : p) << n.alternatives[k].when << " -> " << n.alternatives[k].then;
    p << "], " << n.else_expression << ")";
}
void print(Pieces& p, const std::string& name, const expr::ListComprehension& n) {
    p << name + "(" + n.variable + ", " << n.list << ", " << n.where_clause << ", " << n.projection
      << ")";
}
void print(Pieces& p, const std::string& name, const expr::Reduce& n) {
    // The accumulator and variable go in as text; variable is held text, so it is read through
    // str().
    p << name + "(" + n.accumulator + ", " << n.init << ", " + n.variable.str() + ", " << n.list
      << ", " << n.expression << ")";
}
void print(Pieces& p, const std::string& name, const expr::ShortestPath& n) {
    // The element is a pattern, not an expression, so its text is built at once by a separate
    // tree_text call. Expressions in its properties start a work list of their own.
    p << name + "(" + (n.all ? "all, " : "") + tree_text(*n.element) + ")";
}
void print(Pieces& p, const std::string& name, const expr::PatternComprehension& n) {
    p << name + "(" + tree_text(*n.element) + ", " << n.where_clause << ", " << n.projection << ")";
}
// The pattern parts are joined by ", ", as in a MATCH.
void print(Pieces& p, const std::string& name, const expr::ExistsSubquery& n) {
    std::string parts;
    for (const PatternPart& part : n.pattern)
        parts += (parts.empty() ? "" : ", ") + tree_text(part);
    p << name + "(" + parts + ")";
}
void print(Pieces& p, const std::string& name, const expr::CountSubquery& n) {
    // The whole query goes through the RegularQuery overload of tree_text.
    p << name + "(" + tree_text(*n.query) + ")";
}
void print(Pieces& p, const std::string& name, const expr::CollectSubquery& n) {
    p << name + "(" + tree_text(*n.query) + ")";
}

// The kind name is computed once per node, and visit picks the print overload for the payload's
// type.
void expand(const Expression& e, Pieces& p) {
    const std::string name(expression_kind_name(e.kind()));
    std::visit([&](const auto& n) { print(p, name, n); }, e.value);
}

}  // namespace

// Uses a heap stack of pieces instead of recursion. Text is appended, and an expression is
// expanded with its pieces pushed in reverse so the first comes off first. For Subtract(a, b),
// "Subtract(" is popped, then a expands to "a", then ", ", "b" and ")" follow.
std::string tree_text(const Expression& expression) {
    std::string out;
    std::vector<Piece> work{{&expression, {}}};
    while (!work.empty()) {
        // The piece is moved out before pop_back removes it.
        Piece piece = std::move(work.back());
        work.pop_back();
        if (!piece.expression) {
            out += piece.text;
            continue;
        }
        Pieces pieces;
        expand(*piece.expression, pieces);
        for (auto it = pieces.items.rbegin(); it != pieces.items.rend(); ++it)
            work.push_back(std::move(*it));
    }
    return out;
}

// The start node, then each hop's relationship followed by its node.
std::string tree_text(const PatternElement& element) {
    std::string out = node_text(element.start);
    for (const PatternHop& hop : element.chain)
        out += relationship_text(hop.relationship) + node_text(hop.node);
    return out;
}

std::string tree_text(const PatternPart& part) {
    // A named path reads as "p = " before its element.
    std::string out = part.path_variable ? *part.path_variable + " = " : "";
    return out + tree_text(part.element);
}

}  // namespace tarnwick
