// Parse and parse-plus-build per query of the typical set, with throughput,
// and the build of long chains.
#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "parser/grammar/parse.h"
#include "parser/syntax/builders.h"
#include "typical_queries.h"

namespace {

using Clock = std::chrono::steady_clock;

// Best seconds per call of `body` over a few rounds of `reps` calls.
template <class Body>
double best_seconds(int reps, Body&& body) {
    // best starts far above any real timing, so the first round always replaces it; keeping the
    // minimum of five rounds drops rounds slowed by other load on the machine.
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto t0 = Clock::now();
        for (int i = 0; i < reps; ++i) body();
        // A round's elapsed time divided by reps gives seconds per call: 2000 calls taking 0.01 s
        // give 5e-6 s, printed later as 5 us.
        const double s = std::chrono::duration<double>(Clock::now() - t0).count() / reps;
        if (s < best) best = s;
    }
    return best;
}

// Run once per query before any timing, so parse_build_seconds can take the tree with std::get
// unchecked; a query that fails to parse or to build a Statement ends the run with status 1
// instead of timing an error path.
void require_statement(const std::string& query) {
    auto outcome = tarnwick::parse_cypher(tarnwick::Rule::cypher, query);
    if (auto* tree = std::get_if<tarnwick::ParseTree>(&outcome)) {
        if (std::holds_alternative<tarnwick::Statement>(tarnwick::build_statement(*tree, 0)))
            return;
    }
    std::fprintf(stderr, "query does not build: %s\n", query.c_str());
    std::exit(1);
}

double parse_seconds(const std::string& query, int reps) {
    return best_seconds(reps, [&] { (void)tarnwick::parse_cypher(tarnwick::Rule::cypher, query); });
}

// Parse time is included here; typical_set subtracts parse_seconds from it to get the build share.
double parse_build_seconds(const std::string& query, int reps) {
    return best_seconds(reps, [&] {
        auto outcome = tarnwick::parse_cypher(tarnwick::Rule::cypher, query);
        (void)tarnwick::build_statement(std::get<tarnwick::ParseTree>(outcome), 0);
    });
}

void typical_set() {
    const auto& queries = tarnwick::bench::kTypicalQueries;
    const int reps = 2000;
    double parse_total = 0, build_total = 0, bytes = 0;
    std::printf("%4s %6s %10s %14s %8s\n", "#", "bytes", "parse us", "parse+build us", "build %");
    for (std::size_t i = 0; i < queries.size(); ++i) {
        const std::string& q = queries[i];
        require_statement(q);
        const double p = parse_seconds(q, reps);
        const double pb = parse_build_seconds(q, reps);
        parse_total += p;
        build_total += pb;
        bytes += static_cast<double>(q.size());
        // The last column is build's share of parse plus build: parse 4 us and parse+build 5 us
        // give 100 * (5 - 4) / 5 = 20%.
        std::printf("%4zu %6zu %10.2f %14.2f %7.0f%%\n", i, q.size(), 1e6 * p, 1e6 * pb,
                    100.0 * (pb - p) / pb);
    }
    // Averages are over the query count and throughput is total bytes over summed per-query
    // seconds, so each query weighs the same whatever its length; an empty set would divide by
    // zero here.
    const double n = static_cast<double>(queries.size());
    std::printf("typical set: %zu queries, %.0f bytes on average\n", queries.size(), bytes / n);
    std::printf("  parse:         %.2f us per query, %.1f MB/s\n", 1e6 * parse_total / n,
                bytes / parse_total / 1e6);
    std::printf("  parse + build: %.2f us per query, %.1f MB/s\n", 1e6 * build_total / n,
                bytes / build_total / 1e6);
}

void long_chains() {
    std::printf("long chains (parse + build, then free):\n");
    for (int terms : {1000, 10000, 100000}) {
        std::string q = "RETURN 1";
        // Each added term is " + n.a[0]", so 1000 terms make one literal and 999 additions, about
        // 9 bytes a term.
        for (int i = 1; i < terms; ++i) q += " + n.a[0]";
        // The 100000-term chain runs only 2 calls a round, the others 20, so the largest case
        // stays short; each still keeps the best of five rounds.
        const double s = parse_build_seconds(q, terms >= 100000 ? 2 : 20);
        std::printf("  %7d terms: %9.2f ms, %.1f MB/s\n", terms, 1e3 * s,
                    static_cast<double>(q.size()) / s / 1e6);
    }
}

std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t k = 0; k < times; ++k) out += piece;
    return out;
}

// Bytes of a painted thread stack that building `tree` touched.
std::size_t build_stack_bytes(const tarnwick::ParseTree& tree) {
    // A 4 MiB buffer painted with 0xA5; after the thread runs, the bytes that no longer hold it
    // show how much stack building wrote.
    constexpr std::size_t kSize = 4 << 20;
    std::vector<unsigned char> stack(kSize, 0xA5);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // The thread runs on this vector's memory, so the vector must stay alive until pthread_join
    // returns; the pthread calls' results are not checked.
    pthread_attr_setstack(&attr, stack.data(), kSize);
    pthread_t thread;
    auto body = [](void* arg) -> void* {
        (void)tarnwick::build_statement(*static_cast<const tarnwick::ParseTree*>(arg), 0);
        return nullptr;
    };
    pthread_create(&thread, &attr, body, const_cast<tarnwick::ParseTree*>(&tree));
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    std::size_t untouched = 0;
    while (untouched < kSize && stack[untouched] == 0xA5) ++untouched;  // grows downwards
    // The counted prefix is the low end the stack never reached; a written byte that happens to
    // equal 0xA5 at the edge is counted as untouched.
    return kSize - untouched;
}

// Stack that parse and build take for the deepest text the bound admits.
void nesting_stack() {
    struct Form {
        const char* name;
        std::string prefix, open, middle, close, suffix;
    };
    const Form forms[] = {
        {"parentheses", "RETURN ", "(", "1", ")", ""},
        {"lists", "RETURN ", "[", "1", "]", ""},
        {"comprehensions", "RETURN ", "[x IN ", "xs", " | x]", ""},
        {"pattern comprehensions", "RETURN ", "[(a)-->(b {p: ", "1", "}) | b]", ""},
        {"COUNT subqueries", "RETURN ", "COUNT { MATCH (n {a: ", "1", "}) RETURN n }", ""},
        {"EXISTS subqueries", "MATCH (n) WHERE ", "EXISTS { (n {a: ", "1", "}) }", " RETURN n"},
        {"CALL subqueries", "", "CALL { ", "RETURN 1", " }", ""},
    };
    std::printf("stack at the nesting bound (%u levels):\n", tarnwick::kMaxNestingDepth);
    for (const Form& f : forms) {
        // Depth counts down from two past the bound; the first depth whose text parses is the
        // deepest admitted, so it is printed and the loop breaks. A form that never parses prints
        // nothing.
        for (std::size_t depth = tarnwick::kMaxNestingDepth + 2; depth > 0; --depth) {
            const std::string q =
                f.prefix + repeated(f.open, depth) + f.middle + repeated(f.close, depth) + f.suffix;
            tarnwick::ParseStats stats;
            // stats reports the parse's own stack use; the build's is measured separately on the
            // painted thread.
            auto outcome = tarnwick::parse_cypher(tarnwick::Rule::cypher, q, &stats);
            const auto* tree = std::get_if<tarnwick::ParseTree>(&outcome);
            if (!tree) continue;
            std::printf("  %-24s depth %3zu: parse %4zu KiB, build %4zu KiB\n", f.name, depth,
                        stats.stack_bytes / 1024, build_stack_bytes(*tree) / 1024);
            break;
        }
    }
}

}  // namespace

int main() {
    typical_set();
    long_chains();
    nesting_stack();
    return 0;
}
