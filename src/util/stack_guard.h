// How much of this thread's stack is left. The paths that recurse with the
// nesting of a query check it and stop in order when it runs low, so a
// thread with a small stack gets an error instead of a crash.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnwick {

// What a recursive path keeps in hand when it stops: the frames between two
// checks, and throwing and reporting the stop. Instrumented frames are
// several times larger than optimised ones.
#if defined(__SANITIZE_ADDRESS__)
#define TARNWICK_STACK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNWICK_STACK_ASAN 1
#endif
#endif
#if defined(TARNWICK_STACK_ASAN)
inline constexpr std::size_t kStackMargin = std::size_t{48} << 10;
#elif defined(__OPTIMIZE__)
inline constexpr std::size_t kStackMargin = std::size_t{20} << 10;
#else
inline constexpr std::size_t kStackMargin = std::size_t{48} << 10;
#endif

// Thrown where the stack left falls below the margin, through the whole
// recursive path at once; each entry that runs one turns it into its orderly
// error. The grammar notes the byte offset it stopped at.
struct StackExhausted {
    std::uint32_t position = 0;
};

namespace stack_detail {
// 0 until learned; 1 when the bounds cannot be had (no check then fails).
extern constinit thread_local std::uintptr_t floor;
std::uintptr_t learn_floor();
}  // namespace stack_detail

// The lowest frame address at which a recursive path may still go on.
// Learned once per thread.
inline std::uintptr_t stack_floor() {
    const std::uintptr_t floor = stack_detail::floor;
    return floor != 0 ? floor : stack_detail::learn_floor();
}

// Whether the caller's frame lies below `floor`. The frame address is the
// real stack even where a sanitizer keeps locals on a fake stack.
[[gnu::always_inline]] inline bool below_floor(std::uintptr_t floor) {
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < floor;
}

// One call at the top of a recursive function.
[[gnu::always_inline]] inline void check_stack() {
    if (below_floor(stack_floor())) [[unlikely]]
        throw StackExhausted{};
}

}  // namespace tarnwick
