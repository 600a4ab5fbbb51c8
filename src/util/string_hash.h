// Keyed string hashing for the engine's hash tables. The key is drawn once per
// process from the operating system, so crafted names cannot force collisions.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarnwick {

// SipHash-1-3 of the bytes under the per-process key.
std::uint64_t hash_string(std::string_view text);

}  // namespace tarnwick
