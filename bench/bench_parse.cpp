// Parse throughput on the typical query set, and how parse time grows with
// the length of a query (chained clauses, long expressions, deep nesting).
#include <chrono>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "parser/grammar/parse.h"
#include "typical_queries.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds per parse of `query`, the best of a few rounds of `reps` parses.
double seconds_per_parse(const std::string& query, int reps) {
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto t0 = Clock::now();
        for (int i = 0; i < reps; ++i) {
            auto outcome = tarnwick::parse_cypher(tarnwick::Rule::cypher, query);
            // Every timed parse is checked, so a query that fails ends the run with status 1
            // rather than timing the error path.
            if (!std::holds_alternative<tarnwick::ParseTree>(outcome)) {
                std::fprintf(stderr, "query does not parse: %s\n", query.c_str());
                std::exit(1);
            }
        }
        const double s = std::chrono::duration<double>(Clock::now() - t0).count() / reps;
        if (s < best) best = s;
    }
    return best;
}

void typical_set() {
    const auto& queries = tarnwick::bench::kTypicalQueries;
    const int reps = 2000;
    double total = 0;
    // Each query's best time is summed, so the per-query average weighs every query equally
    // regardless of length.
    for (const std::string& q : queries) total += seconds_per_parse(q, reps);
    const double bytes = static_cast<double>(tarnwick::bench::typical_queries_bytes());
    std::printf("typical set: %zu queries, %.0f bytes on average\n", queries.size(),
                bytes / queries.size());
    std::printf("  %.2f us per query, %.1f MB/s\n", 1e6 * total / queries.size(),
                bytes / total / 1e6);
}

struct Shape {
    const char* name;
    std::string (*make)(int n);
};

std::string chained_clauses(int n) {
    std::string q;
    for (int i = 0; i < n; ++i) {
        q += "MATCH (a" + std::to_string(i) + ":Person {id: " + std::to_string(i) +
             "})-[:KNOWS]->(b" + std::to_string(i) + ") WHERE b" + std::to_string(i) + ".age > 30 ";
        q += "WITH a" + std::to_string(i) + ", count(*) AS c" + std::to_string(i) + " ";
    }
    return q + "RETURN 1";
}

std::string long_expression(int n) {
    std::string q = "RETURN 1";
    // The property index cycles p0 to p9, so names repeat every ten terms.
    for (int i = 0; i < n; ++i) q += " + f(x.p" + std::to_string(i % 10) + ", [1, 2])";
    return q;
}

std::string nested(int n) {
    std::string q = "RETURN ";
    // Openers cycle through comprehension, call and parenthesis, and closers run in reverse so
    // each matches its opener: n = 4 gives "RETURN [x IN f(([x IN 1 | x])) | x]".
    for (int i = 0; i < n; ++i) q += i % 3 == 0 ? "[x IN " : (i % 3 == 1 ? "f(" : "(");
    q += "1";
    for (int i = n - 1; i >= 0; --i) q += i % 3 == 0 ? " | x]" : ")";
    return q;
}

std::string nested_subqueries(int n) {
    std::string q;
    // Each level opens a CALL with MATCH and WITH; the innermost level returns n, then every level
    // is closed before the final RETURN 1.
    for (int i = 0; i < n; ++i) q += "CALL { MATCH (n) WITH n ";
    q += "RETURN n";
    for (int i = 0; i < n; ++i) q += " } ";
    return q + "RETURN 1";
}

void growth() {
    const Shape shapes[] = {
        {"chained MATCH/WITH clauses", chained_clauses},
        {"long expression", long_expression},
        {"nested brackets", nested},
        {"nested CALL subqueries", nested_subqueries},
    };
    const int nested_sizes[] = {10, 20, 40, 80};
    const int flat_sizes[] = {10, 100, 1000, 10000};
    for (const Shape& shape : shapes) {
        // Nested shapes are told apart by function pointer and get sizes 10 to 80; flat shapes get
        // 10 to 10000.
        const bool is_nested = shape.make == nested || shape.make == nested_subqueries;
        std::printf("%s:\n", shape.name);
        for (int k = 0; k < 4; ++k) {
            const int n = is_nested ? nested_sizes[k] : flat_sizes[k];
            const std::string q = shape.make(n);
            // Reps shrink as texts grow so each round parses about the same number of bytes: a
            // 900-byte query gets 2000000 / 1000 = 2000 reps, and no query gets fewer than 3.
            const int reps = std::max(3, static_cast<int>(2000000 / (q.size() + 100)));
            const double s = seconds_per_parse(q, reps);
            // Rule invocations per byte: the work itself, free of cache and
            // page-fault effects on the timings of large texts.
            tarnwick::ParseStats stats;
            // One more untimed parse, only to fill stats; its outcome is discarded.
            tarnwick::parse_cypher(tarnwick::Rule::cypher, q, &stats);
            std::printf("  n=%-6d %8zu bytes  %10.2f us  %7.1f ns/byte  %5.2f calls/byte\n", n,
                        q.size(), s * 1e6, s * 1e9 / q.size(),
                        static_cast<double>(stats.rule_calls) / q.size());
        }
    }
}

}  // namespace

int main() {
    typical_set();
    growth();
    return 0;
}
