// Test fixture: random queries built from the dialect's nesting constructs
// (brackets, comprehensions, slices, calls, subqueries, CASE, patterns), so
// that memoised rules are re-run at many depths.
#pragma once

#include <random>
#include <string>

namespace tarnwick::testing {

// Generates random query text from one seeded engine, so the same seed and the same sequence of
// calls give the same texts. query, clause, expr and pattern call one another, and each cycle
// through them lowers the depth: expr and clause hand query a depth one lower, and expr and
// pattern recurse at d - 1. That keeps every call finite.
class RandomQueries {
  public:
    explicit RandomQueries(unsigned seed) : rng_(seed) {}

    // A negative depth ends the recursion that CALL (d - 1) and COUNT subqueries start. Otherwise
    // the query gets one to three clauses, each followed by a blank, then a RETURN in two of three
    // draws with ORDER BY on half of those, then a UNION in one of six.
    std::string query(int depth) {
        if (depth < 0) return "RETURN 1";
        std::string s;
        for (int i = 0, n = 1 + pick(3); i < n; ++i) s += clause(depth) + " ";
        if (pick(3)) s += "RETURN " + expr(depth) + (pick(2) ? " ORDER BY x" : "");
        if (pick(6) == 0) s += " UNION RETURN 1";
        return s;
    }

    // Deletes or inserts one character, or cuts the text short.
    std::string mutate(std::string q) {
        // i lies in [0, size). Erasing at i drops one character, inserting puts the new one before
        // i, and substr keeps the first i characters, so i == 0 gives an empty text.
        const std::size_t i = pick(static_cast<int>(q.size()));
        switch (pick(3)) {
            case 0:
                return q.erase(i, 1);
            case 1:
                // The literal has seven characters, the last a blank, so pick(7) can choose any of
                // them.
                return q.insert(i, 1, "(),[]| "[pick(7)]);
            default:
                return q.substr(0, i);
        }
    }

    // Gives a value in [0, n). n must be positive, as it is the divisor. Every call advances rng_.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  private:
    std::string pattern(int d) {
        std::string s = std::string("(a") + (pick(2) ? ":A" : "") +
                        (pick(3) == 0 && d > 0 ? " {p: " + expr(d - 1) + "}" : "") + ")";
        // Zero to two hops, each either a plain arrow or a typed variable-length relationship.
        for (int i = 0, hops = pick(3); i < hops; ++i) s += pick(2) ? "-->(b)" : "-[r:T*1..2]-(b)";
        return s;
    }

    std::string expr(int d) {
        // At depth zero or below, one of eight leaves is chosen, with no further draws.
        if (d <= 0) {
            const char* leaves[] = {"1", "x", "n.p", "'s'", "$p", "[]", "null", "2.5"};
            return leaves[pick(8)];
        }
        const int e = d - 1;
        // The sixteen draws map to cases 0 to 14, with 15 going to default. Every operand is built
        // at e = d - 1.
        switch (pick(16)) {
            case 0:
                return "(" + expr(e) + ")";
            case 1:
                return "[" + expr(e) + ", " + expr(e) + "]";
            case 2:
                return "[x IN " + expr(e) + " | " + expr(e) + "]";
            case 3:
                return "[x IN " + expr(e) + " WHERE " + expr(e) + "]";
            case 4:
                return expr(e) + "[" + expr(e) + " ..]";
            case 5:
                return expr(e) + "[" + expr(e) + "]";
            case 6:
                return "{a: " + expr(e) + "}";
            case 7:
                return "f(" + expr(e) + ", " + expr(e) + ")";
            case 8:
                return "any(x IN " + expr(e) + (pick(2) ? ")" : ", 2)");
            case 9:
                // This nests a whole query at e, so a subquery can contain clauses, patterns and
                // further expressions.
                return "COUNT { " + query(e) + " }";
            case 10:
                return "CASE WHEN " + expr(e) + " THEN " + expr(e) + " END";
            case 11:
                return "[" + pattern(e) + " | " + expr(e) + "]";
            case 12:
                return expr(e) + " + " + expr(e);
            case 13:
                return "NOT " + expr(e) + " AND " + expr(e);
            case 14:
                return "EXISTS { " + pattern(e) + " }";
            default:
                return "reduce(s = 0, x IN " + expr(e) + " | s + x)";
        }
    }

    std::string clause(int d) {
        switch (pick(8)) {
            case 0:
                return "MATCH " + pattern(d) + (pick(2) ? " WHERE " + expr(d) : "");
            case 1:
                return "WITH " + expr(d) + " AS x";
            case 2:
                return "UNWIND " + expr(d) + " AS y";
            case 3:
                // At d == 0 the inner query is query(-1), which is "RETURN 1".
                return "CALL { " + query(d - 1) + " }";
            case 4:
                return "CREATE " + pattern(d);
            case 5:
                return "SET n.p = " + expr(d);
            case 6:
                return "FOREACH (x IN " + expr(d) + " | CREATE ())";
            default:
                return "OPTIONAL MATCH " + pattern(d);
        }
    }

    // The only state. Because each pick consumes a value, reordering calls changes every later
    // text.
    std::mt19937 rng_;
};

}  // namespace tarnwick::testing
