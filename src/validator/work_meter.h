// A count of the steps taken by checks whose cost could grow with the square of a list, so
// tests tell linear work from quadratic without timing anything.
#pragma once

#include <cstdint>

namespace tarnwick {

// Steps are tallied per thread by `count`, so code that has no meter to hand reaches it and no
// signature carries it. A meter, read on the thread that made it, gives the steps taken there
// since it was made.
class WorkMeter {
  public:
    WorkMeter() : start_(tally_) {}
    WorkMeter(const WorkMeter&) = delete;
    WorkMeter& operator=(const WorkMeter&) = delete;

    std::uint64_t steps() const { return tally_ - start_; }

    static void count(std::uint64_t steps = 1) { tally_ += steps; }

  private:
    static inline thread_local std::uint64_t tally_ = 0;
    std::uint64_t start_;
};

}  // namespace tarnwick
