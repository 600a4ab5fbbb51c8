// The fixed table of Cypher functions the validator knows, with their argument counts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tarnwick {

struct KnownFunction {
    std::string_view name;  // lower case
    std::uint32_t min_args;
    std::optional<std::uint32_t> max_args;  // absent: no upper limit
    bool aggregate;
    bool numeric;  // an aggregate over numbers: a string literal argument is an error (E601)
};

// The entries in table order.
std::span<const KnownFunction> known_functions();

// The entry for a function name as written (any case), or nullptr.
const KnownFunction* find_known_function(std::string_view name);

}  // namespace tarnwick
