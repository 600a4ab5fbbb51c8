/*
 * Decides whether a run of 2 to 8 bytes is one of the reserved words, ignoring the case of ASCII
 * letters. Each word is packed into a 64-bit key with its first byte in the lowest bits, and the
 * tables hold the upper-case words, packed at compile time, one table per length. is_reserved_word
 * packs the run the same way, clears bit 5 of each byte to fold letters, and scans only the table
 * for the run's length. A static_assert ties the tables' total to kReservedWordCount.
 */
#include "parser/grammar/reserved_words.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace tarnwick::grammar {

namespace {

// A word of up to eight bytes as one number, first byte lowest.
constexpr std::uint64_t pack(std::string_view w) {
    std::uint64_t key = 0;
    // Walking from the last byte back leaves the first byte in the lowest eight bits, so "AS"
    // becomes ('S' << 8) | 'A'. In a word longer than eight bytes, the first bytes would be
    // shifted out.
    for (std::size_t i = w.size(); i-- > 0;) key = (key << 8) | static_cast<unsigned char>(w[i]);
    return key;
}

// The words by length, upper case.
constexpr std::uint64_t kLength2[] = {pack("AS"), pack("BY"), pack("DO"), pack("IN"),
                                      pack("IS"), pack("ON"), pack("OR")};
constexpr std::uint64_t kLength3[] = {pack("ALL"), pack("AND"), pack("ANY"),
                                      pack("END"), pack("FOR"), pack("NEW"),
                                      pack("NOT"), pack("SET"), pack("XOR")};
constexpr std::uint64_t kLength4[] = {pack("CALL"), pack("CASE"), pack("DESC"), pack("DROP"),
                                      pack("ELSE"), pack("FROM"), pack("NONE"), pack("NULL"),
                                      pack("SKIP"), pack("THEN"), pack("TRUE"), pack("WHEN"),
                                      pack("WITH")};
constexpr std::uint64_t kLength5[] = {pack("COUNT"), pack("FALSE"), pack("LIMIT"), pack("MATCH"),
                                      pack("MERGE"), pack("UNION"), pack("WHERE"), pack("YIELD")};
constexpr std::uint64_t kLength6[] = {
    pack("CREATE"), pack("DELETE"), pack("DETACH"), pack("EXISTS"), pack("REDUCE"),
    pack("REMOVE"), pack("RETURN"), pack("SINGLE"), pack("STARTS"), pack("UNWIND")};
constexpr std::uint64_t kLength7[] = {pack("FOREACH")};
constexpr std::uint64_t kLength8[] = {pack("CONTAINS"), pack("DISTINCT"), pack("OPTIONAL")};

// The seven tables hold 7 + 9 + 13 + 8 + 10 + 1 + 3 = 51 keys. Adding or removing a word without
// changing kReservedWordCount stops compilation.
static_assert(std::size(kLength2) + std::size(kLength3) + std::size(kLength4) +
                  std::size(kLength5) + std::size(kLength6) + std::size(kLength7) +
                  std::size(kLength8) ==
              kReservedWordCount);

template <std::size_t N>
bool contains(const std::uint64_t (&keys)[N], std::uint64_t key) {
    // This is a linear scan, and the longest table has thirteen keys.
    for (std::uint64_t k : keys) {
        if (k == key) return true;
    }
    return false;
}

}  // namespace

bool is_reserved_word(std::string_view run) {
    // No word can match outside 2..8 bytes, and these bounds also keep every load below inside the
    // run.
    if (run.size() < 2 || run.size() > 8) return false;
    // The bytes packed by two loads that overlap in the middle (equal bytes
    // OR to themselves).
    const char* p = run.data();
    const std::size_t n = run.size();
    std::uint64_t key = 0;
    // On other byte orders the bytes are packed one at a time, as pack does, so the key still
    // matches the tables.
    if constexpr (std::endian::native != std::endian::little) {
        for (std::size_t i = n; i-- > 0;) key = (key << 8) | static_cast<unsigned char>(p[i]);
    } else if (n >= 4) {
        std::uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + n - 4, 4);
        // For n = 6, lo holds bytes 0–3 and hi holds bytes 2–5. Shifting hi by 16 bits puts its
        // bytes at positions 2–5, and the shared bytes 2 and 3 OR with themselves. For n = 4 the
        // shift is 0 and lo equals hi.
        key = lo | (std::uint64_t{hi} << (8 * (n - 4)));
    } else {
        std::uint16_t lo, hi;
        std::memcpy(&lo, p, 2);
        std::memcpy(&hi, p + n - 2, 2);
        // The 2- and 3-byte case uses 16-bit loads in the same way. For n = 3, hi holds bytes 1–2
        // and is shifted by 8.
        key = lo | (std::uint64_t{hi} << (8 * (n - 2)));
    }
    // Clearing bit 5 upper-cases a letter and turns no other byte into a
    // letter, so only letters fold and the words are all letters.
    key &= 0xdfdfdfdfdfdfdfdfull >> (8 * (8 - n));
    switch (run.size()) {
        case 2:
            return contains(kLength2, key);
        case 3:
            return contains(kLength3, key);
        case 4:
            return contains(kLength4, key);
        case 5:
            return contains(kLength5, key);
        case 6:
            return contains(kLength6, key);
        case 7:
            return contains(kLength7, key);
        // Sizes 2 to 7 have their own cases, and the length check above leaves only 8 for default.
        default:
            return contains(kLength8, key);
    }
}

}  // namespace tarnwick::grammar
