// What test code throws on a thread of its own is carried to the thread that waits for it and
// thrown again there, inside the test body: a wrong size or a bad allocation then fails the
// case instead of ending the whole test binary.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace tarnwick::testing_support {

// Runs a body and keeps what it throws.
class CarriedFailure {
  public:
    template <class Body>
    void run(Body&& body) noexcept {
        try {
            body();
        } catch (...) {
            thrown_ = std::current_exception();
        }
    }
    // Throws what the body threw, if anything; called once its thread is joined.
    void rethrow() const {
        if (thrown_) std::rethrow_exception(thrown_);
    }

  private:
    std::exception_ptr thrown_;
};

// Runs body(0) to body(count - 1), each on a thread of its own, and waits for all of them;
// then throws the first thread's failure, in thread order.
inline void run_on_threads(std::size_t count, const std::function<void(std::size_t)>& body) {
    std::vector<CarriedFailure> failures(count);
    std::vector<std::thread> threads;
    threads.reserve(count);
    for (std::size_t t = 0; t < count; ++t) {
        threads.emplace_back([&, t] { failures[t].run([&] { body(t); }); });
    }
    for (std::thread& thread : threads) thread.join();
    for (const CarriedFailure& failure : failures) failure.rethrow();
}

}  // namespace tarnwick::testing_support
