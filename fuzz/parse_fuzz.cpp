// libFuzzer harness: any query text through both parse-and-build entries.
// The two must agree on acceptance, and an accepted statement must survive a
// deep copy and print the same tree text as its copy.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "parser/syntax/parse_entries.h"
#include "parser/syntax/tree_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = tarnwick::parse_statement(text);
    const auto for_validation = tarnwick::parse_for_validation(text);
    const bool accepted = std::holds_alternative<tarnwick::Statement>(parsed);
    if (accepted != std::holds_alternative<tarnwick::Statement>(for_validation)) std::abort();
    if (!accepted) {
        if (std::get<tarnwick::CypherError>(parsed).display().empty()) std::abort();
        return 0;
    }
    const tarnwick::Statement& statement = std::get<tarnwick::Statement>(parsed);
    const tarnwick::Statement copy = statement;
    const std::string printed = tarnwick::tree_text(statement);
    if (printed != tarnwick::tree_text(copy)) std::abort();
    if (printed != tarnwick::tree_text(std::get<tarnwick::Statement>(for_validation))) std::abort();
    return 0;
}
