/*
 * Pulls a JSON text apart step by step for a caller that knows the expected shape. The caller
 * peeks, opens arrays and objects, asks for the next member or element, and reads strings, skips
 * values or describes them. The reader keeps the position, a stack of open containers each flagged
 * until its first entry, and the first failure with its position, which error() turns into a line
 * and column. next_entry handles commas, closing brackets and trailing commas for both kinds of
 * container, and skip_value reuses that stepping to pass over nested values. Strings are checked
 * as UTF-8 and unescaped, while numbers are only scanned unless a description needs their value.
 */
#include "util/json_reader.h"

#include <charconv>
#include <cstdint>

#include "util/debug_escape.h"
#include "util/utf8.h"

namespace tarnwick {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Shortest form that reads back to the same double, always with a decimal point.
std::string float_text(double value) {
    char buf[64];
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    std::string text(buf, end);
    const std::size_t e = text.find('e');
    const std::string_view mantissa = std::string_view(text).substr(0, e);
    if (mantissa.find('.') == std::string_view::npos) {
        text.insert(e == std::string::npos ? text.size() : e, ".0");
    }
    return text;
}

// Decimal exponent of the leading significant digit of a well-formed JSON number,
// or nothing when every digit is zero. The exponent saturates far outside the
// range of doubles.
std::optional<std::int64_t> decimal_magnitude(std::string_view number) {
    // For example, "0.0012e3" has no nonzero integer digit. Its fraction places run -1, -2, -3,
    // the first nonzero digit sits at -3, and adding the exponent 3 gives 0.
    std::size_t i = number[0] == '-' ? 1 : 0;
    std::int64_t place = 0;  // decimal place of the digit at i, relative to the point
    std::size_t int_digits = 0;
    while (i + int_digits < number.size() && is_digit(number[i + int_digits])) ++int_digits;
    std::optional<std::int64_t> lead;
    for (std::size_t k = 0; k < int_digits && !lead; ++k) {
        // A nonzero integer digit k places from the start of an n-digit run stands at 10^(n-k-1);
        // for example, "250" gives 2.
        if (number[i + k] != '0') lead = static_cast<std::int64_t>(int_digits - k - 1);
    }
    i += int_digits;
    if (i < number.size() && number[i] == '.') {
        ++i;
        for (place = -1; i < number.size() && is_digit(number[i]); ++i, --place) {
            if (!lead && number[i] != '0') lead = place;
        }
    }
    if (!lead) return std::nullopt;
    std::int64_t exponent = 0;
    if (i < number.size()) {  // 'e' or 'E'
        ++i;
        // The number is well formed, so a sign or digit always follows the 'e'.
        bool negative = number[i] == '-';
        if (number[i] == '-' || number[i] == '+') ++i;
        for (; i < number.size(); ++i) {
            // Once past a billion the exponent stops growing, so a very long exponent cannot
            // overflow but still lands far outside the range of doubles.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (number[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    return *lead + exponent;
}

}  // namespace

void JsonReader::skip_whitespace() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
        ++pos_;
    }
}

std::optional<char> JsonReader::peek() {
    skip_whitespace();
    if (at_end()) return std::nullopt;
    return text_[pos_];
}

void JsonReader::fail(std::string message) {
    // Only the first failure is kept, so an error reported on the way out of nested readers does
    // not mask the original cause.
    if (failed_) return;
    failed_ = true;
    message_ = std::move(message);
    error_pos_ = pos_;
}

void JsonReader::fail_at_next(std::string message) {
    // The offending byte counts as consumed, so the reported column points at it, unless the text
    // has already ended.
    if (!at_end()) ++pos_;
    fail(std::move(message));
}

std::string JsonReader::error() const {
    std::size_t line = 1;
    std::size_t column = 0;
    if (error_pos_ > 0) {
        // The last consumed byte is at error_pos_ - 1; line feeds before it end lines.
        std::size_t line_start = 0;
        for (std::size_t i = 0; i + 1 < error_pos_; ++i) {
            if (text_[i] == '\n') {
                ++line;
                line_start = i + 1;
            }
        }
        column = error_pos_ - line_start;
    }
    return message_ + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

void JsonReader::begin_object() {
    // The caller has already seen the opening bracket, and this consumes it. kFirst lets the first
    // entry come without a comma.
    ++pos_;
    open_.push_back(kObject | kFirst);
}

void JsonReader::begin_array() {
    ++pos_;
    open_.push_back(kArray | kFirst);
}

JsonReader::Step JsonReader::next_member(std::string& name) {
    name.clear();
    return next_member_name(&name);
}

// The start of the next entry of the innermost open array or object: past its comma, or past
// its closing bracket, which ends it.
JsonReader::Step JsonReader::next_entry(Open kind, char close, const char* eof, const char* comma) {
    // The kFirst flag is read and then cleared, so every later entry of this container must be
    // preceded by a comma.
    const bool first = open_.back() & kFirst;
    open_.back() = kind;
    skip_whitespace();
    if (at_end()) return fail(eof), Step::Failed;
    if (text_[pos_] == close) {
        ++pos_;
        // Popping the closed container makes its parent innermost again for the caller's next
        // step.
        open_.pop_back();
        return Step::End;
    }
    if (!first) {
        if (text_[pos_] != ',') return fail_at_next(comma), Step::Failed;
        ++pos_;
        skip_whitespace();
        if (at_end()) return fail(eof), Step::Failed;
        // For example, [1,] and {"a":1,} fail here.
        if (text_[pos_] == close) return fail_at_next("trailing comma"), Step::Failed;
    }
    return Step::Item;
}

JsonReader::Step JsonReader::next_member_name(std::string* name) {
    const Step step =
        next_entry(kObject, '}', "EOF while parsing an object", "expected `,` or `}`");
    if (step != Step::Item) return step;
    // Keys must be strings. A null `name`, used while skipping, checks the key without copying it.
    if (text_[pos_] != '"') return fail_at_next("key must be a string"), Step::Failed;
    if (!read_string_body(name)) return Step::Failed;
    skip_whitespace();
    if (at_end()) return fail("EOF while parsing an object"), Step::Failed;
    if (text_[pos_] != ':') return fail_at_next("expected `:`"), Step::Failed;
    ++pos_;
    return Step::Item;
}

JsonReader::Step JsonReader::next_element() {
    return next_entry(kArray, ']', "EOF while parsing a list", "expected `,` or `]`");
}

bool JsonReader::read_string(std::string& out) {
    out.clear();
    return read_string_body(&out);
}

// At the opening quote. `out` may be null to check the string without keeping it.
bool JsonReader::read_string_body(std::string* out) {
    ++pos_;
    for (;;) {
        const std::size_t run = pos_;
        while (pos_ < text_.size()) {
            const auto b = static_cast<unsigned char>(text_[pos_]);
            // The fast path copies a run of plain printable ASCII in one append and stops at
            // anything that needs its own handling: a quote, a backslash, a control byte or a
            // non-ASCII byte.
            if (b < 0x20 || b == '"' || b == '\\' || b >= 0x80) break;
            ++pos_;
        }
        if (out) out->append(text_, run, pos_ - run);
        if (at_end()) return fail("EOF while parsing a string"), false;
        const auto b = static_cast<unsigned char>(text_[pos_]);
        if (b == '"') {
            ++pos_;
            return true;
        }
        if (b == '\\') {
            ++pos_;
            if (!read_escape(out)) return false;
        } else if (b < 0x20) {
            ++pos_;
            return fail("control character (\\u0000-\\u001F) found while parsing a string"), false;
        } else if (!read_utf8(out)) {
            return false;
        }
    }
}

// One multi-byte UTF-8 sequence; overlong forms, surrogates and code points past
// U+10FFFF are refused.
bool JsonReader::read_utf8(std::string* out) {
    const std::size_t start = pos_;
    const auto lead = static_cast<unsigned char>(text_[pos_++]);
    int length = 0;
    // Narrowing the second byte refuses bad forms at once. After E0 it must be at least A0 (no
    // overlong forms), after ED at most 9F (no surrogates), after F0 at least 90 (no overlong
    // forms), and after F4 at most 8F (nothing past U+10FFFF).
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return fail("invalid unicode code point"), false;
    }
    for (int k = 1; k < length; ++k) {
        if (at_end()) return fail("EOF while parsing a string"), false;
        const auto b = static_cast<unsigned char>(text_[pos_++]);
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        if (b < lo || b > hi) return fail("invalid unicode code point"), false;
    }
    // The sequence has been checked, so its bytes are copied unchanged.
    if (out) out->append(text_, start, pos_ - start);
    return true;
}

// After the backslash.
bool JsonReader::read_escape(std::string* out) {
    if (at_end()) return fail("EOF while parsing a string"), false;
    static constexpr std::string_view kLetters = "\"\\/bfnrt";
    // kBytes runs parallel to kLetters; for example, 'n' at index 5 gives the newline at index 5.
    static constexpr std::string_view kBytes = "\"\\/\b\f\n\r\t";
    const char c = text_[pos_++];
    if (c != 'u') {
        const std::size_t k = kLetters.find(c);
        if (k == std::string_view::npos) return fail("invalid escape"), false;
        if (out) *out += kBytes[k];
        return true;
    }
    unsigned unit = 0;
    if (!read_hex4(unit)) return false;
    std::uint32_t cp = unit;
    // A surrogate that does not open a pair is lone, a trailing one on its own included.
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return fail("lone leading surrogate in hex escape"), false;
    // A leading surrogate cannot stand alone, so the escape of its partner must follow at once.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        // A leading surrogate must be followed at once by the escape of a trailing one;
        // anything else there cuts the hex escape short.
        for (char expected : {'\\', 'u'}) {
            if (at_end()) return fail("EOF while parsing a string"), false;
            if (text_[pos_++] != expected) return fail("unexpected end of hex escape"), false;
        }
        unsigned trail = 0;
        if (!read_hex4(trail)) return false;
        if (trail < 0xDC00 || trail > 0xDFFF) {
            return fail("lone leading surrogate in hex escape"), false;
        }
        cp = 0x10000 + ((unit - 0xD800) << 10) + (trail - 0xDC00);
    }
    if (out) append_utf8(*out, cp);
    return true;
}

// Four hex digits of a \u escape. A quote among them cuts the escape short.
bool JsonReader::read_hex4(unsigned& value) {
    value = 0;
    for (int k = 0; k < 4; ++k) {
        if (at_end()) return fail("EOF while parsing a string"), false;
        const char c = text_[pos_++];
        const int digit = hex_value(c);
        if (digit < 0) {
            // A closing quote inside the four digits means the string ended mid-escape, which is
            // reported apart from other bad characters.
            return fail(c == '"' ? "unexpected end of hex escape" : "invalid escape"), false;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return true;
}

// At the first letter, which the caller has matched.
bool JsonReader::read_literal(std::string_view word) {
    for (char expected : word) {
        if (at_end()) return fail("EOF while parsing a value"), false;
        // For example, "tru" at the end reports EOF, while "trux" reports expected ident.
        if (text_[pos_++] != expected) return fail("expected ident"), false;
    }
    return true;
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? ; the value is worked out only
// when a description is wanted, so skipped numbers of any size cost one scan.
bool JsonReader::read_number(std::string* description) {
    const std::size_t start = pos_;
    auto digits = [this] {
        while (!at_end() && is_digit(text_[pos_])) ++pos_;
    };
    auto need_digit = [this] {
        if (at_end()) return fail("EOF while parsing a value"), false;
        if (!is_digit(text_[pos_])) return fail_at_next("invalid number"), false;
        return true;
    };
    if (text_[pos_] == '-') ++pos_;
    if (!need_digit()) return false;
    // A leading 0 may not be followed by more digits: "0" and "0.5" pass, while "01" fails.
    if (text_[pos_++] != '0') {
        digits();
    } else if (!at_end() && is_digit(text_[pos_])) {
        return fail_at_next("invalid number"), false;  // no leading zeros
    }
    bool integral = true;
    if (!at_end() && text_[pos_] == '.') {
        integral = false;
        ++pos_;
        if (!need_digit()) return false;
        digits();
    }
    if (!at_end() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        integral = false;
        ++pos_;
        if (!at_end() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
        if (!need_digit()) return false;
        digits();
    }
    // Skipping stops here, so even a huge number costs only the scan.
    if (!description) return true;

    const std::string_view number = text_.substr(start, pos_ - start);
    const char* first = number.data();
    const char* last = number.data() + number.size();
    // Integers are first tried as 64-bit values. One that does not fit, or a form that is not
    // integral, falls through to double conversion.
    if (integral) {
        if (number[0] == '-') {
            std::int64_t v = 0;
            auto r = std::from_chars(first, last, v);
            if (r.ec == std::errc() && r.ptr == last) {
                // The sign is part of the text: -0 stays "-0".
                *description =
                    "integer `" + std::string(v == 0 ? "-" : "") + std::to_string(v) + "`";
                return true;
            }
        } else {
            std::uint64_t v = 0;
            auto r = std::from_chars(first, last, v);
            if (r.ec == std::errc() && r.ptr == last) {
                *description = "integer `" + std::to_string(v) + "`";
                return true;
            }
        }
    }
    double v = 0;
    auto r = std::from_chars(first, last, v);
    // from_chars reports out_of_range both for too large and for too small values. The decimal
    // magnitude tells them apart: for example, 1e400 has magnitude 400 and fails, while 1e-400 has
    // -400 and is described as a signed zero.
    if (r.ec == std::errc::result_out_of_range) {
        const std::optional<std::int64_t> magnitude = decimal_magnitude(number);
        if (magnitude && *magnitude >= 0) return fail("number out of range"), false;
        v = number[0] == '-' ? -0.0 : 0.0;  // too small: rounds to zero
    }
    *description = "floating point `" + float_text(v) + "`";
    return true;
}

// A scalar is consumed whole, while a container only has its bracket consumed and is pushed onto
// the stack, leaving its entries to the caller.
bool JsonReader::start_value() {
    skip_whitespace();
    if (at_end()) return fail("EOF while parsing a value"), false;
    const char c = text_[pos_];
    switch (c) {
        case '"':
            return read_string_body(nullptr);
        case '[':
            begin_array();
            return true;
        case '{':
            begin_object();
            return true;
        case 't':
            return read_literal("true");
        case 'f':
            return read_literal("false");
        case 'n':
            return read_literal("null");
        default:
            if (c == '-' || is_digit(c)) return read_number(nullptr);
            return fail_at_next("expected value"), false;
    }
}

bool JsonReader::skip_value() {
    // The stack depth at entry marks where this value started. The loop steps through entries
    // until every container opened inside it has closed; for example, {"a":[1,2]} pushes two
    // levels and pops both.
    const std::size_t depth = open_.size();
    if (!start_value()) return false;
    while (open_.size() > depth) {
        const Step step = (open_.back() & kObject) ? next_member_name(nullptr) : next_element();
        if (step == Step::Failed) return false;
        if (step == Step::Item && !start_value()) return false;
    }
    return true;
}

// Only the bracket of a container is consumed, since a description is wanted only on the way to
// reporting a type error.
bool JsonReader::describe_value(std::string& description) {
    skip_whitespace();
    if (at_end()) return fail("EOF while parsing a value"), false;
    const char c = text_[pos_];
    switch (c) {
        case '"': {
            std::string text;
            if (!read_string_body(&text)) return false;
            description = "string " + debug_quoted(text);
            return true;
        }
        case '[':
            ++pos_;
            description = "sequence";
            return true;
        case '{':
            ++pos_;
            description = "map";
            return true;
        case 't':
            description = "boolean `true`";
            return read_literal("true");
        case 'f':
            description = "boolean `false`";
            return read_literal("false");
        case 'n':
            description = "unit value";
            return read_literal("null");
        default:
            if (c == '-' || is_digit(c)) return read_number(&description);
            return fail_at_next("expected value"), false;
    }
}

bool JsonReader::finish() {
    skip_whitespace();
    // Anything but whitespace after the value is refused, with the column pointing at its first
    // byte.
    if (!at_end()) return fail_at_next("trailing characters"), false;
    return true;
}

}  // namespace tarnwick
