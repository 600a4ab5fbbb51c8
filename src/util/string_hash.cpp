/*
 * Hashes texts with a keyed SipHash. The process draws one key pair the first time it hashes
 * anything. Each call seeds four state words from that key, absorbs the text eight bytes at a time
 * and then a final word that carries the length, and finishes with three extra rounds.
 */
#include "util/string_hash.h"

#include <chrono>
#include <random>

namespace tarnwick {
namespace {

struct SipKey {
    std::uint64_t k0;
    std::uint64_t k1;
};

SipKey draw_key() {
    try {
        std::random_device device;
        // Each key word joins two device draws; if the device throws, the key comes from the clock
        // and a stack address instead.
        auto word = [&device] {
            return (static_cast<std::uint64_t>(device()) << 32) ^
                   static_cast<std::uint64_t>(device());
        };
        return {word(), word()};
    } catch (...) {
        // No system randomness: fall back to the clock and an address, weaker but working.
        const auto now =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        const auto where = reinterpret_cast<std::uintptr_t>(&now);
        return {now * 0x9E3779B97F4A7C15ULL, static_cast<std::uint64_t>(where) ^ (now >> 7)};
    }
}

const SipKey& process_key() {
    // A function-local static is initialised once, and that initialisation is thread-safe.
    static const SipKey key = draw_key();
    return key;
}

inline std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }

    void absorb(std::uint64_t m) {
        v3 ^= m;
        round();
        v0 ^= m;
    }
};

inline std::uint64_t load_le64(const unsigned char* p) {
    std::uint64_t m = 0;
    // Bytes are read from the last to the first, so the first byte lands lowest on any host byte
    // order.
    for (int i = 7; i >= 0; --i) m = (m << 8) | p[i];
    return m;
}

}  // namespace

std::uint64_t hash_string(std::string_view text) {
    const SipKey& key = process_key();
    SipState s{key.k0 ^ 0x736f6d6570736575ULL, key.k1 ^ 0x646f72616e646f6dULL,
               key.k0 ^ 0x6c7967656e657261ULL, key.k1 ^ 0x7465646279746573ULL};
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) s.absorb(load_le64(p + i));
    // The length mod 256 goes in the top byte and the 0 to 7 leftover bytes go below it. A 10-byte
    // text gives 10 << 56 with two bytes under it.
    std::uint64_t last = static_cast<std::uint64_t>(n & 0xff) << 56;
    for (std::size_t j = 0; i + j < n; ++j) last |= static_cast<std::uint64_t>(p[i + j]) << (8 * j);
    s.absorb(last);
    s.v2 ^= 0xff;
    s.round();
    s.round();
    s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace tarnwick
