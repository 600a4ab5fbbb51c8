// Sorted, disjoint code point ranges that the display form escapes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnwick {

struct CodePointRange {
    std::uint32_t lo;
    std::uint32_t hi;
};

extern const CodePointRange kEscapedRanges[];
extern const std::size_t kEscapedRangeCount;

}  // namespace tarnwick
