#include "validator/thread_state.h"

#include <cstdlib>
#include <exception>

#include "parser/grammar/parse.h"
#include "util/stack_guard.h"

namespace tarnwick {

namespace {

// Far more than the thread-local blocks, the allocator's per-thread cache and
// the destructor records touched below take; held only for the check, and
// given back to this thread's own heap, where those come from.
constexpr std::size_t kHeapProbeBytes = std::size_t{64} << 10;

}  // namespace

bool prepare_validation_thread() noexcept {
    // Volatile, or the pair would be optimised away.
    void* volatile probe = std::malloc(kHeapProbeBytes);
    if (probe == nullptr) return false;
    std::free(probe);
    try {
        // The C++ runtime's per-thread exception state, used by every throw
        // and catch (the pool's own hand-off of a failure included). Kept in
        // a volatile: the call is pure, and unused it would be dropped.
        [[maybe_unused]] volatile int in_flight = std::uncaught_exceptions();
        // The engine's thread-locals (the stack floor, the work tally, the
        // parser) share one block, which this first touch allocates whole.
        static_cast<void>(stack_floor());
        // What the parser adds: its construction and destructor record.
        prepare_parse_thread();
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace tarnwick
