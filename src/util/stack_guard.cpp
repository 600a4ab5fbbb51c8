#include "util/stack_guard.h"

#include <pthread.h>

#include <algorithm>

namespace tarnwick::stack_detail {

constinit thread_local std::uintptr_t floor = 0;

namespace {

// With an unlimited stack rlimit the main thread reports all the address
// space below it up to the next mapping, whose last part the kernel keeps as
// a guard gap; no query needs more than this, so more is never assumed.
constexpr std::size_t kLargestStackAssumed = std::size_t{64} << 20;

std::uintptr_t floor_of_this_thread() {
    pthread_attr_t attr;
    // For the main thread glibc derives the bounds from the stack rlimit and
    // the mappings; for every other thread they are its own allocation.
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return 1;
    void* low = nullptr;
    std::size_t size = 0;
    const int got = pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
    if (got != 0 || low == nullptr || size == 0) return 1;
    const auto bottom = reinterpret_cast<std::uintptr_t>(low);
    const std::uintptr_t top = bottom + size;
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // Bounds that do not hold this very frame are not this stack's (a
    // coroutine on a stack of its own): check nothing rather than wrongly.
    if (here <= bottom || here > top) return 1;
    const std::uintptr_t usable_bottom = top - std::min(size, kLargestStackAssumed);
    return usable_bottom + kStackMargin;
}

}  // namespace

std::uintptr_t learn_floor() {
    floor = floor_of_this_thread();
    return floor;
}

}  // namespace tarnwick::stack_detail
