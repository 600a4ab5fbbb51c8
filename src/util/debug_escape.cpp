#include "util/debug_escape.h"

#include <algorithm>
#include <cstdint>

#include "util/debug_escape_table.h"

namespace tarnwick {
namespace {

bool needs_escape(std::uint32_t cp) {
    const CodePointRange* end = kEscapedRanges + kEscapedRangeCount;
    const CodePointRange* r = std::upper_bound(
        kEscapedRanges, end, cp, [](std::uint32_t v, const CodePointRange& x) { return v < x.lo; });
    // upper_bound finds the first range whose lo is above cp, so only the range before it can hold
    // cp. Because the ranges are sorted and disjoint, cp is escaped exactly when it does not pass
    // that range's hi.
    return r != kEscapedRanges && cp <= (r - 1)->hi;
}

constexpr std::uint32_t kInvalid = 0xFFFFFFFF;

// Decodes one UTF-8 sequence at `i`; a byte that starts no valid one gives kInvalid.
std::uint32_t decode(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 1) return text[i++], lead;
    // A bad or truncated sequence consumes only its lead byte, so the next byte is tried as a
    // fresh start and each bad byte gets its own replacement.
    if (length == 0 || i + length > text.size()) return ++i, kInvalid;
    // 0x7F >> length keeps the payload bits of the lead byte: the mask is 0x1F for length 2, 0x0F
    // for length 3 and 0x07 for length 4.
    std::uint32_t cp = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return ++i, kInvalid;
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // This refuses overlong forms, values past U+10FFFF and surrogates. For example, E0 80 80
    // decodes to 0, which is below the 0x800 minimum for three bytes.
    if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return ++i, kInvalid;
    }
    i += length;
    return cp;
}

}  // namespace

void append_debug_quoted(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const std::uint32_t cp = decode(text, i);
        switch (cp) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case 0:
                out += "\\0";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\n':
                out += "\\n";
                continue;
            default:
                break;
        }
        if (cp == kInvalid) {
            // The invalid case is tested after the switch because kInvalid matches none of its
            // cases.
            out += "\\u{fffd}";
            continue;
        }
        if (!needs_escape(cp)) {
            // A valid code point that needs no escape keeps its original bytes, which were
            // consumed from `start` up to `i`.
            out.append(text, start, i - start);
            continue;
        }
        out += "\\u{";
        int shift = 20;
        while (shift > 0 && ((cp >> shift) & 0xF) == 0) shift -= 4;
        for (; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
        out += '}';
    }
    out += '"';
}

std::string debug_quoted(std::string_view text) {
    std::string out;
    append_debug_quoted(out, text);
    return out;
}

}  // namespace tarnwick
