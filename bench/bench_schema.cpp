// Schema costs: reading and writing the JSON form, the sorted listings and the
// validator's membership look-up, on a schema of 20000 labels and 5000 types.
#include <chrono>
#include <cstdio>
#include <string>

#include "schema/schema.h"

namespace {

using Clock = std::chrono::steady_clock;

// 20000 labels, each with 8 of the 97 names prop_0 to prop_96 chosen by (i + p) % 97, then 5000
// types, TYPE_i from Label i to Label i+1, each with since and weight.
tarnwick::Schema large_schema() {
    tarnwick::Schema s;
    for (int i = 0; i < 20000; ++i) {
        tarnwick::PropertySet properties;
        for (int p = 0; p < 8; ++p) properties.insert("prop_" + std::to_string((i + p) % 97));
        s.set_node("Label" + std::to_string(i), std::move(properties));
    }
    for (int i = 0; i < 5000; ++i) {
        s.set_relationship("TYPE_" + std::to_string(i), "Label" + std::to_string(i),
                           "Label" + std::to_string(i + 1), {"since", "weight"});
    }
    return s;
}

template <class F>
double microseconds_per_run(int runs, F&& body) {
    // A single timed pass with no best-of rounds, so the figures include any first-call warm-up.
    const auto start = Clock::now();
    for (int i = 0; i < runs; ++i) body();
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    return spent.count() / runs;
}

}  // namespace

int main() {
    const tarnwick::Schema schema = large_schema();
    const std::string json = tarnwick::schema_to_json(schema);
    // Every timed call adds to sink so its result is used; main returns sink == 0, an exit status
    // of 1 only if every result was empty.
    std::size_t sink = 0;
    std::printf("schema_to_json     %10.1f us (%zu bytes)\n",
                microseconds_per_run(20, [&] { sink += tarnwick::schema_to_json(schema).size(); }),
                json.size());
    std::printf("schema_from_json   %10.1f us\n", microseconds_per_run(20, [&] {
                    sink += tarnwick::schema_from_json(json).schema->nodes.size();
                }));
    std::printf("node_labels        %10.1f us\n",
                microseconds_per_run(20, [&] { sink += schema.node_labels().size(); }));
    std::printf("to_prompt          %10.1f us\n",
                microseconds_per_run(10, [&] { sink += tarnwick::to_prompt(schema).size(); }));
    // One run of a million look-ups, divided by 1e6 for a per-look-up figure that includes
    // building each label string.
    const double lookups = microseconds_per_run(1, [&] {
        for (int i = 0; i < 1000000; ++i) {
            sink += schema.node_has_property("Label" + std::to_string(i % 20000), "prop_5");
        }
    });
    std::printf("node_has_property  %10.3f us per look-up (with key building)\n", lookups / 1e6);
    return sink == 0;
}
