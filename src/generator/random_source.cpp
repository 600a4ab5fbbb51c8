/*
 * Provides the generator's random source: a 256-bit four-word state stepped by the xoshiro256++
 * update in next_u64. The state is seeded from a 64-bit value through splitmix64, or filled from
 * getrandom with a clock-based fallback. Bounded draws scale a random word by the bound, and a
 * further draw decides a possible carry. sample_indices picks distinct indices. Every function
 * taking RngState advances it, so the call order fixes all output.
 */
#include "generator/random_source.h"

#include <sys/random.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>

namespace tarnwick {
namespace {

// Only called here with k of 23 or 45, keeping both shift amounts within 1 to 63.
constexpr std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Steps x and returns a mixed copy of it; because x is the caller's running value, successive
// calls give successive outputs.
std::uint64_t splitmix64_next(std::uint64_t& x) {
    x += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t read_le64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    // Built from p[7] down, so p[0] ends up as the lowest byte; the bytes 01 00 00 00 00 00 00 00
    // give 1.
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Fills `bytes` from getrandom. Returns false only when the kernel offers no
// randomness at all.
bool fill_from_kernel(std::array<std::uint8_t, 32>& bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom may return fewer bytes than asked, so the loop adds whatever arrived; EINTR
        // simply retries.
        ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

// Last resort when getrandom is unavailable: an unseeded generator must still
// differ from the next one, so mix the clock, an address and a counter.
void fill_from_clock(std::array<std::uint8_t, 32>& bytes) {
    // The counter makes two calls in the same clock tick with the same stack address still differ;
    // shifting it by 32 places it in the high half.
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t x =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        reinterpret_cast<std::uintptr_t>(&bytes) ^
        (counter.fetch_add(1, std::memory_order_relaxed) << 32);
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        std::uint64_t word = splitmix64_next(x);
        for (std::size_t b = 0; b < 8; ++b) {
            // Each word is laid out low byte first, the same order read_le64 reads back.
            bytes[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
        }
    }
}

}  // namespace

RngState seed_state(std::uint64_t seed) {
    std::uint64_t x = seed;
    RngState state;
    // The four words are successive splitmix64 outputs, so the same seed always gives the same
    // state.
    state.s0 = splitmix64_next(x);
    state.s1 = splitmix64_next(x);
    state.s2 = splitmix64_next(x);
    state.s3 = splitmix64_next(x);
    return state;
}

RngState state_from_bytes(const std::array<std::uint8_t, 32>& bytes) {
    RngState state{read_le64(bytes.data()), read_le64(bytes.data() + 8),
                   read_le64(bytes.data() + 16), read_le64(bytes.data() + 24)};
    // With every word zero, next_u64 would return 0 and leave the state zero forever, so the state
    // from seed 0 replaces it.
    if ((state.s0 | state.s1 | state.s2 | state.s3) == 0) return seed_state(0);
    return state;
}

RngState seed_state_from_os() {
    std::array<std::uint8_t, 32> bytes{};
    // The clock is used only when getrandom fails with an error other than EINTR.
    if (!fill_from_kernel(bytes)) fill_from_clock(bytes);
    return state_from_bytes(bytes);
}

std::uint64_t next_u64(RngState& st) {
    // The output is computed from s0 and s3 before the state words are updated.
    const std::uint64_t result = rotl(st.s0 + st.s3, 23) + st.s0;
    const std::uint64_t t = st.s1 << 17;
    st.s2 ^= st.s0;
    st.s3 ^= st.s1;
    st.s1 ^= st.s2;
    st.s0 ^= st.s3;
    st.s2 ^= t;
    st.s3 = rotl(st.s3, 45);
    return result;
}

std::uint32_t next_u32(RngState& state) {
    // Uses the high 32 bits of the 64-bit output.
    return static_cast<std::uint32_t>(next_u64(state) >> 32);
}

// For n up to 2^32, m = x·n and hi = floor(x·n / 2^32) lies in [0, n). With n = 3 and x = 2^31, hi
// is 1 and lo is 2^31. An n of 0 returns 0 after one draw.
std::uint32_t below(RngState& state, std::uint64_t n) {
    constexpr std::uint64_t kTwo32 = std::uint64_t{1} << 32;
    const std::uint64_t m = std::uint64_t{next_u32(state)} * n;
    const std::uint64_t hi = m >> 32;
    const std::uint64_t lo = m & 0xFFFFFFFFULL;
    // When lo ≤ 2^32 − n, adding any further fraction below n cannot carry into hi, so hi is final
    // without a second draw.
    if (lo <= kTwo32 - n) return static_cast<std::uint32_t>(hi);
    const std::uint64_t hi2 = (std::uint64_t{next_u32(state)} * n) >> 32;
    // Otherwise the high part of a second draw scaled by n decides the carry: hi rises by one
    // exactly when lo + hi2 reaches 2^32.
    return static_cast<std::uint32_t>(lo + hi2 >= kTwo32 ? hi + 1 : hi);
}

namespace {

// The 64-bit counterpart of `below`: 128-bit product, one extra word at most.
std::uint64_t below_wide(RngState& state, std::uint64_t n) {
    const unsigned __int128 m = static_cast<unsigned __int128>(next_u64(state)) * n;
    const std::uint64_t hi = static_cast<std::uint64_t>(m >> 64);
    const std::uint64_t lo = static_cast<std::uint64_t>(m);
    if (lo <= 0 - n) return hi;  // 0 - n is 2^64 - n
    const std::uint64_t hi2 =
        static_cast<std::uint64_t>((static_cast<unsigned __int128>(next_u64(state)) * n) >> 64);
    return hi2 > ~lo ? hi + 1 : hi;  // carry when lo + hi2 >= 2^64
}

}  // namespace

std::uint64_t random_index(RngState& state, std::uint64_t len) {
    // Lengths that fit in 32 bits take the 32-bit path, so small lists consume next_u32 values;
    // 2^32 and above use 64-bit words.
    if (len <= 0xFFFFFFFFULL) return below(state, len);
    return below_wide(state, len);
}

std::uint64_t random_range_inclusive(RngState& state, std::uint64_t lo, std::uint64_t hi) {
    // For lo = 1 and hi = 100, r is 100 and the result lies in 1..100. r wraps to 0 only for the
    // full range 0..2^64−1. The caller must keep lo ≤ hi.
    const std::uint64_t r = hi - lo + 1;
    if (r == 0) return next_u64(state);  // the full 64-bit range
    return lo + below_wide(state, r);
}

// The threshold is out of 2^64, so a threshold of 0 is never met.
bool chance(RngState& state, std::uint64_t threshold) { return next_u64(state) < threshold; }

std::vector<std::uint64_t> sample_indices(RngState& state, std::uint64_t n, std::uint64_t k) {
    // k is clamped to n; a k of 0 gives an empty vector with no draws.
    if (k > n) k = n;
    std::vector<std::uint64_t> out;
    out.reserve(k);
    for (std::uint64_t j = n - k; j < n; ++j) {
        // below(2^32) is exactly next_u32, so j = 2^32 - 1 needs no special case.
        const std::uint64_t t =
            j < (std::uint64_t{1} << 32) ? below(state, j + 1) : below_wide(state, j + 1);
        // Every earlier pick is below j, so if t was taken, j replaces it and t is appended,
        // keeping all values distinct. For n = 5 and k = 2: j = 3 draws 2, giving [2]; then j = 4
        // draws 2 again, giving [4, 2].
        auto found = std::find(out.begin(), out.end(), t);
        if (found != out.end()) *found = j;
        out.push_back(t);
    }
    return out;
}

}  // namespace tarnwick
