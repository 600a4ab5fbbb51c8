// Validations share nothing but the read-only schema, so they may run on many threads at once.
#include <gtest/gtest.h>

#include <vector>

#include "fixture.h"
#include "support/carried_failure.h"

namespace tarnwick {
namespace {

using testing_support::findings;
using testing_support::people_movies_robots;

// Each query's result is first computed on this thread as a reference. Every worker then validates
// all three queries 200 times and counts runs whose errors, warnings or fixed query text differ
// from that reference.
TEST(ThreadsTest, ConcurrentValidationsGiveTheSameResults) {
    const std::vector<std::string> queries = {
        "MATCH (n:Persn)-[:ACTD_IN]->(m:Movie {titl: 1}) RETURN n.nme, x",
        "MATCH (a:Person)-[:KNOWS*]->(b) WHERE count(a) > 1 RETURN b LIMIT 1.5",
        "MATCH (n:Person) CALL { WITH n RETURN n.nam AS k } RETURN k, toUpper(DISTINCT k)",
    };
    std::vector<ValidationResult> expected;
    for (const std::string& q : queries)
        expected.push_back(validate_query(q, people_movies_robots()));

    // Each worker has its own counter, indexed by the number the lambda receives, so no two
    // workers write the same element.
    std::vector<int> mismatches(8, 0);
    testing_support::run_on_threads(mismatches.size(), [&](std::size_t t) {
        for (int round = 0; round < 200; ++round) {
            for (std::size_t i = 0; i < queries.size(); ++i) {
                ValidationResult r = validate_query(queries[i], people_movies_robots());
                if (r.errors() != expected[i].errors() || r.warnings() != expected[i].warnings() ||
                    r.fixed_query != expected[i].fixed_query) {
                    ++mismatches[t];
                }
            }
        }
    });
    for (int m : mismatches) EXPECT_EQ(m, 0);
    // The first query must yield findings, so the comparisons above cannot pass trivially on empty
    // results.
    EXPECT_FALSE(findings(queries[0]).empty());
}

}  // namespace
}  // namespace tarnwick
