#include "util/lowercase.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "util/lowercase_table.h"
#include "util/utf8.h"

namespace tarnwick {
namespace {

constexpr char32_t kCapitalSigma = 0x3A3;
constexpr char32_t kSmallSigma = 0x3C3;
constexpr char32_t kFinalSigma = 0x3C2;
constexpr char32_t kCapitalIWithDot = 0x130;
constexpr char32_t kCombiningDotAbove = 0x307;

// One decoded unit: a code point, or a stray byte kept verbatim.
struct Unit {
    char32_t code_point;
    bool raw;
};

std::vector<Unit> decode(std::string_view text) {
    std::vector<Unit> units;
    units.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto b0 = static_cast<unsigned char>(text[i]);
        // The sequence length comes from the lead byte's high bits; a continuation byte, or any
        // byte from 0xF8 up, gives 0, which is an invalid start.
        std::size_t len = b0 < 0x80           ? 1
                          : (b0 >> 5) == 0x6  ? 2
                          : (b0 >> 4) == 0xE  ? 3
                          : (b0 >> 3) == 0x1E ? 4
                                              : 0;
        char32_t cp = len <= 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
        bool ok = len != 0 && i + len <= text.size();
        // Each continuation byte must have the form 10xxxxxx and adds six bits to cp.
        for (std::size_t k = 1; ok && k < len; ++k) {
            auto b = static_cast<unsigned char>(text[i + k]);
            ok = (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Reject overlong forms, surrogates and values past the last code point.
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // For example, C0 80 decodes to 0, which is below kMinimum[2] = 0x80. So C0 becomes a raw
        // unit, and 80, which has length 0, becomes another.
        ok = ok && cp >= kMinimum[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp < 0xE000);
        if (ok) {
            units.push_back({cp, false});
            i += len;
        } else {
            // On failure only the lead byte is consumed, so the bytes after it are decoded afresh.
            units.push_back({b0, true});
            i += 1;
        }
    }
    return units;
}

char32_t simple_lower(char32_t cp) {
    const LowerRun* end = kLowerRuns + kLowerRunCount;
    // This binary search needs the runs ordered by first. upper_bound finds the first run that
    // starts past cp, so the run before it is the only one that can hold cp.
    const LowerRun* run = std::upper_bound(
        kLowerRuns, end, cp, [](char32_t c, const LowerRun& r) { return c < r.first; });
    if (run == kLowerRuns) return cp;
    --run;
    // cp maps only if it lies within the run and at a multiple of stride from first; with stride
    // 2, odd distances are left unchanged.
    if (cp > run->last || (cp - run->first) % run->stride != 0) return cp;
    // The sum is formed in signed 64-bit arithmetic and then narrowed back.
    return static_cast<char32_t>(static_cast<std::int64_t>(cp) + run->delta);
}

CaseClass case_class(const Unit& unit) {
    if (unit.raw) return CaseClass::Other;
    const CaseClassRange* end = kCaseClassRanges + kCaseClassRangeCount;
    const CaseClassRange* range =
        std::upper_bound(kCaseClassRanges, end, unit.code_point,
                         [](char32_t c, const CaseClassRange& r) { return c < r.first; });
    if (range == kCaseClassRanges) return CaseClass::Other;
    --range;
    return unit.code_point <= range->last ? range->kind : CaseClass::Other;
}

// Final form when a cased letter precedes (past case-ignorables) and none follows.
char32_t lower_sigma(const std::vector<Unit>& units, std::size_t at) {
    std::size_t j = at;
    CaseClass before = CaseClass::Other;
    while (j > 0) {
        // Step back over case-ignorable units to the nearest other unit. At the start of the text,
        // or when only ignorables come before, before is not Cased, and the result is the small
        // form.
        before = case_class(units[--j]);
        if (before != CaseClass::Ignorable) break;
    }
    if (before != CaseClass::Cased) return kSmallSigma;
    for (std::size_t k = at + 1; k < units.size(); ++k) {
        CaseClass after = case_class(units[k]);
        if (after == CaseClass::Ignorable) continue;
        // In ΟΔΟΣ the sigma follows a cased Ο and nothing follows it, so it takes the final form;
        // in ΣΑ nothing cased comes before it, so it stays small.
        return after == CaseClass::Cased ? kSmallSigma : kFinalSigma;
    }
    return kFinalSigma;
}

}  // namespace

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string unicode_lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    if (is_ascii(text)) {
        for (char c : text) out += ascii_lower(c);
        return out;
    }
    std::vector<Unit> units = decode(text);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unit& unit = units[i];
        if (unit.raw) {
            // A raw unit's code_point holds the original byte.
            out += static_cast<char>(unit.code_point);
        } else if (unit.code_point == kCapitalIWithDot) {
            // U+0130 expands to two code points: 'i' followed by combining dot above.
            out += 'i';
            append_utf8(out, kCombiningDotAbove);
        } else if (unit.code_point == kCapitalSigma) {
            append_utf8(out, lower_sigma(units, i));
        } else {
            append_utf8(out, simple_lower(unit.code_point));
        }
    }
    return out;
}

}  // namespace tarnwick
