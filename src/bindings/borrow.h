// Per-object borrow flag: 0 free, a positive count of shared borrows, or exclusive.
#pragma once

#include <atomic>
#include <cstdint>

namespace tarnwick::bindings {

class BorrowFlag {
  public:
    // False when the object is held exclusively.
    bool try_shared() noexcept {
        std::intptr_t state = state_.load(std::memory_order_relaxed);
        do {
            if (state == kExclusive) return false;
        } while (!state_.compare_exchange_weak(state, state + 1, std::memory_order_acquire,
                                               std::memory_order_relaxed));
        return true;
    }
    void release_shared() noexcept { state_.fetch_sub(1, std::memory_order_release); }

    // False when any borrow is held.
    bool try_exclusive() noexcept {
        std::intptr_t expected = 0;
        return state_.compare_exchange_strong(expected, kExclusive, std::memory_order_acquire,
                                              std::memory_order_relaxed);
    }
    void release_exclusive() noexcept { state_.store(0, std::memory_order_release); }

  private:
    static constexpr std::intptr_t kExclusive = -1;
    std::atomic<std::intptr_t> state_{0};
};

}  // namespace tarnwick::bindings
