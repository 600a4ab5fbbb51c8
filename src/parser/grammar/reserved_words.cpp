#include "parser/grammar/reserved_words.h"

#include <cstdint>
#include <iterator>

namespace tarnwick::grammar {

namespace {

// A word of up to eight bytes as one number, first byte lowest.
constexpr std::uint64_t pack(std::string_view w) {
    std::uint64_t key = 0;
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

static_assert(std::size(kLength2) + std::size(kLength3) + std::size(kLength4) +
                  std::size(kLength5) + std::size(kLength6) + std::size(kLength7) +
                  std::size(kLength8) ==
              kReservedWordCount);

template <std::size_t N>
bool contains(const std::uint64_t (&keys)[N], std::uint64_t key) {
    for (std::uint64_t k : keys) {
        if (k == key) return true;
    }
    return false;
}

}  // namespace

bool is_reserved_word(std::string_view run) {
    if (run.size() < 2 || run.size() > 8) return false;
    std::uint64_t key = 0;
    for (std::size_t i = run.size(); i-- > 0;) {
        const char c = run[i];
        // Only letters fold, so "_" and digits never match a letter.
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c;
        key = (key << 8) | static_cast<unsigned char>(upper);
    }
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
        default:
            return contains(kLength8, key);
    }
}

}  // namespace tarnwick::grammar
