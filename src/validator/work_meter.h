// A count of the steps taken by checks whose cost could grow with the square of a list, so
// tests tell linear work from quadratic without timing anything.
#pragma once

#include <cstdint>

namespace tarnwick {

// A meter counts the steps taken on its thread while it lives; meters made on one thread nest
// (the last made is dropped first) and only the innermost counts. Code that has no meter to
// hand reaches the running one through `count`, so no signature carries it.
class WorkMeter {
  public:
    WorkMeter() : outer_(running_) { running_ = this; }
    ~WorkMeter() { running_ = outer_; }
    WorkMeter(const WorkMeter&) = delete;
    WorkMeter& operator=(const WorkMeter&) = delete;

    std::uint64_t steps() const { return steps_; }

    // Adds `steps` to the meter running on this thread; without one, nothing is counted.
    static void count(std::uint64_t steps = 1) {
        if (running_) running_->steps_ += steps;
    }

  private:
    static inline thread_local WorkMeter* running_ = nullptr;
    WorkMeter* outer_;
    std::uint64_t steps_ = 0;
};

}  // namespace tarnwick
