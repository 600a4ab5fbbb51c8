/*
 * Turns literal token texts into values. Integers go through a hand-written digit accumulator that
 * checks for overflow before each step. Floats go through std::from_chars, and an out-of-range
 * result is settled by estimating the decimal exponent of the leading digit. read_integer is
 * shared: integer_literal_value turns its failure into 0, while hop_bound_value keeps it absent
 * after trimming blanks. Strings drop their first and last character, and is_all_prefix tests
 * three letters without case.
 */
#include "parser/syntax/literal_values.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "parser/grammar/blanks.h"

namespace tarnwick::syntax {
namespace {

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // 99 is above every radix used (at most 16), so any non-digit fails the d >= radix test; so do
    // the letters a-f in a decimal or octal text.
    return 99;
}

// Radix prefix, then an optional sign and the digits; absent when the text
// does not read so or the value leaves the signed 64-bit range.
std::optional<std::int64_t> read_integer(std::string_view t) {
    int radix = 10;
    if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        radix = 16;
        t.remove_prefix(2);
    } else if (t.size() >= 2 && t[0] == '0' && t[1] == 'o') {
        radix = 8;
        t.remove_prefix(2);
    }
    // The sign comes after the prefix, so "0x-1F" reads as -31, while "-0x1F" fails because its
    // 'x' is read as a digit.
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    // A bare prefix or sign with nothing after it ("0x", "-") is rejected here instead of reading
    // as 0.
    if (t.empty()) return std::nullopt;
    // Accumulate the magnitude; 2^63 is allowed for a negative value.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    for (char c : t) {
        const int d = digit_value(c);
        if (d >= radix) return std::nullopt;
        // The test is magnitude * radix + d <= limit, rearranged so that nothing wraps. In
        // decimal, the last digit of 9223372036854775807 passes because (limit - 7) / 10 equals
        // 922337203685477580, while a final 8 fails unless the value is negative.
        if (magnitude > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(radix))
            return std::nullopt;
        magnitude = magnitude * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
    }
    if (!negative) return static_cast<std::int64_t>(magnitude);
    return static_cast<std::int64_t>(0 - magnitude);  // two's complement, covers -2^63
}

// Decimal exponent of the leading digit, to tell overflow from underflow.
long long magnitude_exponent(std::string_view t) {
    // For "0.005" the first nonzero digit follows two zeros after the point, so lead is -(2 + 1) =
    // -3. For "123.4" it is 3 - 1 = 2.
    long long lead = 0;  // position of the first nonzero digit relative to the point
    bool seen_point = false, seen_nonzero = false;
    long long int_digits = 0, zeros_after_point = 0;
    std::size_t k = 0;
    for (; k < t.size(); ++k) {
        const char c = t[k];
        if (c == '.') {
            seen_point = true;
        } else if (c >= '0' && c <= '9') {
            if (!seen_nonzero && c != '0') seen_nonzero = true;
            if (!seen_point && seen_nonzero) ++int_digits;
            if (seen_point && !seen_nonzero) ++zeros_after_point;
        } else {
            break;
        }
    }
    lead = int_digits > 0 ? int_digits - 1 : -(zeros_after_point + 1);
    long long exponent = 0;
    if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
        ++k;
        bool negative = false;
        if (k < t.size() && (t[k] == '+' || t[k] == '-')) negative = t[k++] == '-';
        // The cap keeps the accumulator from overflowing long long on a long run of exponent
        // digits; the result only has to land on the right side of zero.
        for (; k < t.size() && t[k] >= '0' && t[k] <= '9'; ++k)
            if (exponent < 1000000000) exponent = exponent * 10 + (t[k] - '0');
        if (negative) exponent = -exponent;
    }
    // "1e400" gives 0 + 400 and "1e-400" gives 0 - 400; only the sign is used by the caller.
    return lead + exponent;
}

}  // namespace

std::int64_t integer_literal_value(std::string_view text) { return read_integer(text).value_or(0); }

double float_literal_value(std::string_view text) {
    double value = 0.0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars gives result_out_of_range both for overflow and for underflow, so the estimated
    // exponent decides between infinity and 0.0.
    if (ec == std::errc::result_out_of_range)
        return magnitude_exponent(text) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    // Text left unread, such as "1.5x", or nothing read at all gives 0.0.
    if (ec != std::errc() || end != text.data() + text.size()) return 0.0;
    return value;
}

// Blanks are trimmed first because read_integer itself rejects any blank. " 3 " reads as 3.
std::optional<std::int64_t> hop_bound_value(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && is_blank(text[first])) ++first;
    while (last > first && is_blank(text[last - 1])) --last;
    return read_integer(text.substr(first, last - first));
}

std::string string_literal_value(std::string_view text) {
    // The first and last characters are dropped without checking that they are quotes, and escape
    // sequences stay as written.
    if (text.size() < 2) return {};
    return std::string(text.substr(1, text.size() - 2));
}

// Only the first three characters are compared, so "allNodes" and "ALLx" are both true.
bool is_all_prefix(std::string_view text) {
    if (text.size() < 3) return false;
    for (std::size_t k = 0; k < 3; ++k) {
        const char c = text[k];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != "all"[k]) return false;
    }
    return true;
}

}  // namespace tarnwick::syntax
