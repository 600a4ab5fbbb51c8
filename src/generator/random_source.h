// The generator's random stream: xoshiro256++ seeded by SplitMix64, with
// range reductions fixed exactly so that a seed gives the same draws on every
// platform and with every standard library.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tarnwick {

// Never all zero.
struct RngState {
    std::uint64_t s0 = 0;
    std::uint64_t s1 = 0;
    std::uint64_t s2 = 0;
    std::uint64_t s3 = 0;

    bool operator==(const RngState&) const = default;
};

// Thresholds for `chance`: probability 1/4 and 1/2.
inline constexpr std::uint64_t kChanceQuarter = std::uint64_t{1} << 62;
inline constexpr std::uint64_t kChanceHalf = std::uint64_t{1} << 63;

// SplitMix64: four successive outputs from `seed`.
RngState seed_state(std::uint64_t seed);

// Four little-endian words from the bytes; all-zero bytes give seed_state(0)
// because xoshiro never leaves the all-zero state.
RngState state_from_bytes(const std::array<std::uint8_t, 32>& bytes);

// 32 bytes of operating-system randomness through state_from_bytes.
RngState seed_state_from_os();

std::uint64_t next_u64(RngState& state);

// The high half of one next_u64.
std::uint32_t next_u32(RngState& state);

// Uniform in 0 .. n-1 for 1 <= n <= 2^32, from 32-bit words: one widening
// multiplication and at most one extra word to settle the carry.
std::uint32_t below(RngState& state, std::uint64_t n);

// Uniform in 0 .. len-1 for len >= 1; 32-bit words up to 2^32 - 1, 64-bit
// words above.
std::uint64_t random_index(RngState& state, std::uint64_t len);

// Uniform in lo ..= hi for lo <= hi, always from whole 64-bit words.
std::uint64_t random_range_inclusive(RngState& state, std::uint64_t lo, std::uint64_t hi);

// One next_u64 compared with `threshold`.
bool chance(RngState& state, std::uint64_t threshold);

// k distinct indices below n (k <= n), in generation order (Floyd).
std::vector<std::uint64_t> sample_indices(RngState& state, std::uint64_t n, std::uint64_t k);

}  // namespace tarnwick
