// Keyed string hashing for the engine's hash tables. The key is drawn once per
// process from the operating system, so crafted names cannot force collisions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarnwick {

// SipHash-1-3 of the bytes under the per-process key.
std::uint64_t hash_string(std::string_view text);

// The hasher for standard hash containers of texts that come from a query or a schema.
struct KeyedTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return static_cast<std::size_t>(hash_string(text));
    }
};

}  // namespace tarnwick
