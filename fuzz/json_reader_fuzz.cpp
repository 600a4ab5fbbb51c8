// libFuzzer harness for the schema JSON reader (built by fuzz/CMakeLists.txt, or by hand):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc
//     fuzz/json_reader_fuzz.cpp src/schema/*.cpp src/util/string_hash.cpp
//     src/util/debug_escape*.cpp src/util/json_reader.cpp src/util/json_writer.cpp
// Every input must give a schema or an error with a position; an accepted
// schema must write JSON that reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "schema/schema.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tarnwick::SchemaJsonResult r = tarnwick::schema_from_json(text);
    if (!r.ok()) {
        if (r.error.find(" at line ") == std::string::npos) std::abort();
        return 0;
    }
    const std::string written = tarnwick::schema_to_json(*r.schema);
    const tarnwick::SchemaJsonResult again = tarnwick::schema_from_json(written);
    if (!again.ok() || tarnwick::schema_to_json(*again.schema) != written) std::abort();
    (void)tarnwick::to_prompt(*r.schema);
    (void)tarnwick::to_markdown(*r.schema);
    return 0;
}
