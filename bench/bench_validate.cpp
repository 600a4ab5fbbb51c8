// Time per validate_query on the typical query set, single thread, against a schema that knows
// the set's labels, types and keys (so the typical run raises warnings only); then against that
// schema upper-cased, where every name is an error with a suggestion and each validation builds
// the corrected query, with the corrected query's own share.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "parser/syntax/parse_entries.h"
#include "schema/schema.h"
#include "typical_queries.h"
#include "validator/context.h"
#include "validator/correction.h"
#include "validator/query_walk.h"
#include "validator/validate.h"

namespace {

using Clock = std::chrono::steady_clock;

// Labels, types and keys matching the typical set, so validating it raises warnings only;
// relationship endpoints name labels defined above.
tarnwick::Schema typical_schema() {
    using tarnwick::PropertySet;
    tarnwick::Schema s;
    s.set_node("Person",
               PropertySet{"name", "age", "city", "email", "phone", "title", "tags", "updated"});
    s.set_node("Movie", PropertySet{"title", "released"});
    s.set_node("Customer", PropertySet{"name", "email"});
    s.set_node("Order", PropertySet{"id", "status", "created"});
    s.set_node("Product", PropertySet{"name", "price"});
    s.set_node("User", PropertySet{"id", "name"});
    s.set_node("Airport", PropertySet{"code"});
    s.set_node("City", PropertySet{"name", "lat", "lon", "created", "seen"});
    s.set_node("Company", PropertySet{"name"});
    s.set_node("Employee", PropertySet{"name"});
    s.set_node("Transaction", PropertySet{"id", "amount", "timestamp", "currency"});
    s.set_node("Account", PropertySet{"id", "country"});
    s.set_node("Transfer", PropertySet{"amount"});
    s.set_node("Post", PropertySet{"id"});
    s.set_node("Tag", PropertySet{"name"});
    s.set_node("Node", PropertySet{"id", "active", "label", "weight"});
    s.set_node("Student", PropertySet{"name"});
    s.set_node("Course", PropertySet{"code"});
    s.set_node("Device", PropertySet{"serial"});
    s.set_node("Reading", PropertySet{"time", "value"});
    s.set_node("Car", PropertySet{"model"});
    s.set_node("Temp", PropertySet{"created"});
    s.set_node("Author", PropertySet{"name"});
    s.set_node("Book", PropertySet{"pages"});
    s.set_node("Gene", PropertySet{"aliases", "symbol", "chromosome"});
    s.set_node("Item", PropertySet{"sku", "price", "quantity"});
    s.set_node("Sensor", PropertySet{"id", "readings"});
    s.set_node("Version", PropertySet{"tag", "date"});
    s.set_node("Group", PropertySet{"name"});
    s.set_node("Event", PropertySet{"title", "start", "venue"});
    s.set_node("Verified", PropertySet{});
    s.set_relationship("KNOWS", "Person", "Person", PropertySet{});
    s.set_relationship("ACTED_IN", "Person", "Movie", PropertySet{"role"});
    s.set_relationship("PLACED", "Customer", "Order", PropertySet{});
    s.set_relationship("INCLUDES", "Order", "Product", PropertySet{});
    s.set_relationship("FOLLOWS", "User", "User", PropertySet{});
    s.set_relationship("FLIGHT", "Airport", "Airport", PropertySet{});
    s.set_relationship("WORKS_AT", "Person", "Company", PropertySet{"since"});
    s.set_relationship("REPORTS_TO", "Employee", "Employee", PropertySet{});
    s.set_relationship("SENT", "Account", "Transfer", PropertySet{});
    s.set_relationship("TO", "Transfer", "Account", PropertySet{});
    s.set_relationship("TAGGED", "Post", "Tag", PropertySet{});
    s.set_relationship("RATED", "User", "Movie", PropertySet{"stars"});
    s.set_relationship("ENROLLED_IN", "Student", "Course", PropertySet{"grade"});
    s.set_relationship("LIVES_IN", "Person", "City", PropertySet{});
    s.set_relationship("REPORTED", "Device", "Reading", PropertySet{});
    s.set_relationship("OWNS", "Person", "Car", PropertySet{});
    s.set_relationship("BELONGS_TO", "Order", "Customer", PropertySet{});
    s.set_relationship("WROTE", "Author", "Book", PropertySet{});
    s.set_relationship("POSTED", "User", "Post", PropertySet{});
    s.set_relationship("MET", "Person", "Person", PropertySet{"at"});
    s.set_relationship("NEXT", "Version", "Version", PropertySet{});
    return s;
}

// The same schema with every name upper-cased: each label, type and key of the set is then an
// error with a suggestion, so every validation also builds the corrected query.
tarnwick::Schema upper_cased(const tarnwick::Schema& schema) {
    auto up = [](std::string s) {
        // Each char is cast to unsigned char before std::toupper, since passing a negative char
        // value is undefined behaviour.
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    auto up_set = [&](const tarnwick::PropertySet& set) {
        tarnwick::PropertySet out;
        for (const std::string& key : set) out.insert(up(key));
        return out;
    };
    tarnwick::Schema out;
    for (const auto& [label, properties] : schema.nodes) {
        out.set_node(up(label), up_set(properties));
    }
    for (const auto& [type, def] : schema.relationships) {
        // Endpoint labels are upper-cased too, so each relationship still points at nodes of the
        // new schema.
        out.set_relationship(up(type), up(def.src_label), up(def.tgt_label),
                             up_set(def.property_set));
    }
    return out;
}

// Seconds per call of `run`, the best of a few rounds of `reps` calls.
template <class Run>
double best_seconds(int reps, Run&& run) {
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto t0 = Clock::now();
        for (int i = 0; i < reps; ++i) run();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count() / reps;
        if (s < best) best = s;
    }
    return best;
}

double seconds_per_validation(const std::string& query, const tarnwick::Schema& schema, int reps) {
    return best_seconds(reps, [&] {
        tarnwick::ValidationResult r = tarnwick::validate_query(query, schema);
        // Schema errors are expected against the upper-cased schema; only syntax errors end the
        // run, since every query of the set must parse.
        if (!r.syntax_errors().empty()) {
            std::fprintf(stderr, "query does not parse: %s\n", query.c_str());
            std::exit(1);
        }
    });
}

// Seconds per parse-and-build alone, to tell the checks' share from the parser's.
double seconds_per_build(const std::string& query, int reps) {
    return best_seconds(reps, [&] {
        auto built = tarnwick::parse_for_validation(query);
        // Any alternative other than the first ends the run, so only a successful build is timed.
        if (built.index() != 0) std::exit(1);
    });
}

// Seconds per corrected query alone, from the findings of one checked statement.
double seconds_per_correction(const std::string& query, const tarnwick::Schema& schema, int reps) {
    // Parsing and checking run once, outside the timing; only corrected_query is timed, from the
    // diagnostics and fix sites the check left in context.
    auto built = tarnwick::parse_for_validation(query);
    const auto& statement = std::get<tarnwick::Statement>(built);
    tarnwick::ValidationContext context(schema);
    tarnwick::check_query(context, statement.query);
    return best_seconds(reps, [&] {
        auto fixed = tarnwick::corrected_query(query, context.diagnostics, context.fix_sites);
        // A correction that comes back empty ends the run; no correction at all passes.
        if (fixed && fixed->empty()) std::exit(1);
    });
}

}  // namespace

int main() {
    const tarnwick::Schema schema = typical_schema();
    const auto& queries = tarnwick::bench::kTypicalQueries;
    const int reps = 2000;
    double total = 0, build = 0, near150 = 0, bytes_near150 = 0;
    int count_near150 = 0, with_errors = 0;
    for (const std::string& q : queries) {
        const double s = seconds_per_validation(q, schema, reps);
        total += s;
        build += seconds_per_build(q, reps);
        // Queries of 125 to 175 bytes are also totalled apart, for a figure near 150 bytes.
        if (q.size() >= 125 && q.size() <= 175) {
            near150 += s;
            bytes_near150 += static_cast<double>(q.size());
            ++count_near150;
        }
        // An extra untimed validation per query counts the queries that hold errors.
        with_errors += !tarnwick::validate_query(q, schema).is_valid;
    }
    const double bytes = static_cast<double>(tarnwick::bench::typical_queries_bytes());
    std::printf("validate_query, typical set: %zu queries, %.0f bytes on average, %d with errors\n",
                queries.size(), bytes / queries.size(), with_errors);
    // Per 150 bytes is total seconds over total bytes times 150: 100 us over 10000 bytes gives 1.5
    // us.
    std::printf("  %.2f us per query (%.2f us per 150 bytes)\n", 1e6 * total / queries.size(),
                1e6 * total / bytes * 150);
    // The checks' share is validation minus parse-and-build, each a separately taken best time, so
    // it is a difference of two minima.
    std::printf("  of which parse and build %.2f us, checks and result %.2f us\n",
                1e6 * build / queries.size(), 1e6 * (total - build) / queries.size());
    if (count_near150 > 0) {
        std::printf("  queries of 125-175 bytes: %d, %.0f bytes on average, %.2f us per query\n",
                    count_near150, bytes_near150 / count_near150, 1e6 * near150 / count_near150);
    }
    const tarnwick::Schema upper = upper_cased(schema);
    double fixing = 0, correcting = 0;
    int fixed = 0;
    for (const std::string& q : queries) {
        // A quarter of the reps, 500, since every validation here also builds a corrected query.
        fixing += seconds_per_validation(q, upper, reps / 4);
        correcting += seconds_per_correction(q, upper, reps / 4);
        // An extra untimed validation counts the queries for which a corrected query was produced.
        fixed += tarnwick::validate_query(q, upper).fixed_query.has_value();
    }
    std::printf(
        "  every name misspelt (%d corrected queries): %.2f us per query, against %.2f us "
        "plain\n",
        fixed, 1e6 * fixing / queries.size(), 1e6 * total / queries.size());
    std::printf("    of which the corrected query %.2f us\n", 1e6 * correcting / queries.size());
    return 0;
}
