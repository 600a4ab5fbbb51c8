// libFuzzer harness: any query text through both parse-and-build entries and
// parse_query's walk. The two entries must agree on acceptance, an accepted
// statement must survive a deep copy and print the same tree text as its copy,
// and the walk must refuse what they refuse and give sorted lists without
// repeats.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "parser/syntax/parse_entries.h"
#include "parser/syntax/query_info.h"
#include "parser/syntax/tree_text.h"

namespace {

bool sorted_unique(const std::vector<std::string>& names) {
    for (std::size_t i = 1; i < names.size(); ++i) {
        if (!(names[i - 1] < names[i])) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = tarnwick::parse_statement(text);
    const auto for_validation = tarnwick::parse_for_validation(text);
    const bool accepted = std::holds_alternative<tarnwick::Statement>(parsed);
    if (accepted != std::holds_alternative<tarnwick::Statement>(for_validation)) std::abort();
    const tarnwick::QueryInfo info = tarnwick::query_info(text);
    if (info.is_valid != info.errors.empty()) std::abort();
    if (!accepted && info.is_valid) std::abort();
    if (!sorted_unique(info.labels_used) || !sorted_unique(info.rel_types_used) ||
        !sorted_unique(info.properties_used)) {
        std::abort();
    }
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
