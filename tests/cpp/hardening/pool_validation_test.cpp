// Validation on the process-wide pool from several calling threads at once, as
// concurrent batches do. Built and run under ThreadSanitizer in CI; the
// checks here also catch results landing in the wrong slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schema/schema.h"
#include "support/carried_failure.h"
#include "support/schemas.h"
#include "util/thread_pool.h"
#include "validator/suggestion_index.h"
#include "validator/thread_state.h"
#include "validator/validate.h"

namespace tarnwick {
namespace {

const Schema& shared_schema() { return testing_support::people_movies_robots(); }

// Valid and failing queries of every kind of finding, a syntax error and a
// query past the nesting bound among them.
std::vector<std::string> mixed_queries() {
    const std::vector<std::string> kinds = {
        "MATCH (p:Person) RETURN p.name",
        "MATCH (p:Persn) RETURN p",
        "MATCH (p:Person {nme: 'x'}) RETURN p",
        "MATCH (m:Movie)-[:ACTED_IN]->(p:Person) RETURN m, p",
        "MATCH (a)-[:KNOWS*]->(b) RETURN a, b",
        "MATCH (n) RETURN count(n), x",
        "MATCH (p:Person) RETURN p LIMIT 'ten'",
        "MATCH (n RETURN n",
        "",
        "RETURN " + std::string(300, '(') + "1" + std::string(300, ')'),
        "MATCH (p:Person), (m:Movie) WITH p, m MATCH (p)-[r:ACTD_IN]->(m) RETURN r.role",
    };
    std::vector<std::string> queries;
    for (int i = 0; i < 40; ++i) {
        for (const std::string& q : kinds) queries.push_back(q + " // " + std::to_string(i));
    }
    return queries;
}

std::vector<std::string> summary(const ValidationResult& r) {
    std::vector<std::string> out = r.errors();
    const std::vector<std::string> warnings = r.warnings();
    out.insert(out.end(), warnings.begin(), warnings.end());
    out.push_back(r.fixed_query.value_or("-"));
    return out;
}

TEST(PoolValidation, ConcurrentBatchesMatchSerialValidation) {
    const std::vector<std::string> queries = mixed_queries();
    std::vector<std::vector<std::string>> expected;
    for (const std::string& q : queries) {
        expected.push_back(summary(validate_query(q, shared_schema())));
    }

    // Shared by every caller as a validator's batches share it; its lists are made while they
    // run.
    const SuggestionIndex suggestions(shared_schema());
    constexpr int kCallers = 4;
    std::vector<std::vector<ValidationResult>> got(kCallers);
    testing_support::run_on_threads(kCallers, [&](std::size_t c) {
        for (int round = 0; round < 3; ++round) {
            got[c] = parallel_map<ValidationResult>(
                global_pool(&prepare_validation_thread), queries.size(), [&](std::size_t i) {
                    return validate_query(queries[i], shared_schema(), suggestions);
                });
        }
    });

    for (int c = 0; c < kCallers; ++c) {
        ASSERT_EQ(got[c].size(), queries.size());
        for (std::size_t i = 0; i < queries.size(); ++i) {
            EXPECT_EQ(summary(got[c][i]), expected[i]) << "caller " << c << ": " << queries[i];
        }
    }
}

TEST(PoolValidation, DeepNestingFailsInOrderOnPoolThreads) {
    struct Case {
        std::string query;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"RETURN " + std::string(100000, '['), false},
        {"RETURN " + std::string(5000, '(') + "1" + std::string(5000, ')'), false},
        {"RETURN " + std::string(3000, '{'), false},
        {"RETURN " + std::string(50, '(') + "1" + std::string(50, ')'), true},
    };
    auto results = parallel_map<ValidationResult>(
        global_pool(&prepare_validation_thread), cases.size(),
        [&](std::size_t i) { return validate_query(cases[i].query, shared_schema()); });
    ASSERT_EQ(results.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(results[i].is_valid, cases[i].valid) << cases[i].query.substr(0, 40);
    }
}

}  // namespace
}  // namespace tarnwick
