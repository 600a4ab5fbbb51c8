// libFuzzer harness: the query generator over any schema the JSON reader
// accepts. The first eight bytes are the seed, the rest the schema's JSON.
// Every query type must give a query, and the same seed the same queries.
// Names are inserted as stored, so a query need not parse; it is validated
// against its own schema for the sanitizers' sake.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "generator/query_generator.h"
#include "schema/schema.h"
#include "validator/validate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    std::uint64_t seed = 0;
    std::memcpy(&seed, data, 8);
    const std::string_view json(reinterpret_cast<const char*>(data) + 8, size - 8);
    const tarnwick::SchemaJsonResult parsed = tarnwick::schema_from_json(json);
    if (!parsed.ok()) return 0;

    tarnwick::CypherGenerator first = tarnwick::new_generator(*parsed.schema, seed);
    tarnwick::CypherGenerator twin = tarnwick::new_generator(*parsed.schema, seed);
    for (int round = 0; round < 2; ++round) {
        for (std::string_view type : tarnwick::kQueryTypes) {
            auto a = tarnwick::generate(first, type);
            auto b = tarnwick::generate(twin, type);
            const auto* query = std::get_if<std::string>(&a);
            const auto* again = std::get_if<std::string>(&b);
            if (query == nullptr || again == nullptr || *query != *again) std::abort();
            (void)tarnwick::validate_query(*query, *parsed.schema);
        }
    }
    if (!std::holds_alternative<tarnwick::CypherError>(tarnwick::generate(first, "nope"))) {
        std::abort();
    }
    return 0;
}
