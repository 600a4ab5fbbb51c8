// Runs test code on a thread of a chosen stack size, to show that deep input stops in order
// rather than overflowing a small stack.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <functional>

#include "support/carried_failure.h"

namespace tarnwick::testing_support {

inline constexpr std::size_t kOneMiB = std::size_t{1} << 20;

// Runs `body` on a new thread whose whole stack is `stack_bytes` long, and waits for it; what
// the body throws is thrown again here.
inline void run_with_stack(std::size_t stack_bytes, const std::function<void()>& body) {
    struct Call {
        const std::function<void()>& body;
        CarriedFailure failure;
    } call{body, {}};
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, stack_bytes), 0);
    pthread_t thread;
    auto start = [](void* arg) -> void* {
        auto& c = *static_cast<Call*>(arg);
        c.failure.run(c.body);
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, start, &call), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    call.failure.rethrow();
}

}  // namespace tarnwick::testing_support
