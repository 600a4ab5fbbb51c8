#include "util/thread_pool.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "support/carried_failure.h"

namespace tarnwick {
namespace {

TEST(ThreadCount, ParsesOnlyPlainDecimalCounts) {
    struct Case {
        const char* text;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"4", 4},
        {"+4", 4},
        {"0", 0},
        {"007", 7},
        {"18446744073709551615", 18446744073709551615ull},
        {"18446744073709551616", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-1", std::nullopt},
        {" 4", std::nullopt},
        {"4 ", std::nullopt},
        {"++4", std::nullopt},
        {"4x", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_thread_count(c.text), c.expected) << "text: '" << c.text << "'";
    }
}

TEST(PoolSize, FirstVariableThenSecondThenProcessors) {
    struct Case {
        const char* threads;
        const char* cpus;
        std::size_t processors;
        std::size_t expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, 6, 6},
        {"3", "5", 6, 3},
        {"0", "5", 6, 6},  // 0 in the first means the processor count
        {"x", "5", 6, 5},  // an unreadable first falls back to the second
        {nullptr, "5", 6, 5},
        {nullptr, "0", 6, 6},
        {nullptr, "-2", 6, 6},
        {"", "", 6, 6},
        {"+2", nullptr, 6, 2},
        {nullptr, nullptr, 0, 1},  // processor count unknown
        // Explicit sizes are capped at four times the processors, at most 512.
        {"1000000", nullptr, 6, 24},
        {"25", nullptr, 6, 24},
        {"24", nullptr, 6, 24},
        {nullptr, "99999999999", 2, 8},
        {"100000", nullptr, 200, 512},
        {"100000", nullptr, 1000, 1000},
        {"18446744073709551615", nullptr, 8, 32},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pool_size_from_environment(c.threads, c.cpus, c.processors), c.expected)
            << "threads=" << (c.threads ? c.threads : "(unset)")
            << " cpus=" << (c.cpus ? c.cpus : "(unset)") << " processors=" << c.processors;
    }
}

TEST(PoolSize, ProcessorsAreAtLeastOne) { EXPECT_GE(available_processors(), 1u); }

TEST(ParallelMap, KeepsInputOrderWhateverTheSize) {
    for (std::size_t threads : {1, 2, 8}) {
        ThreadPool pool(threads);
        EXPECT_EQ(pool.size(), threads);
        for (std::size_t n : {0, 1, 7, 1000, 100000}) {
            auto squares = parallel_map<std::string>(
                pool, n, [](std::size_t i) { return std::to_string(i * i); });
            ASSERT_EQ(squares.size(), n);
            for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(squares[i], std::to_string(i * i));
        }
    }
}

TEST(ParallelMap, UsesSeveralWorkers) {
    ThreadPool pool(4);
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    parallel_map<int>(pool, 64, [&](std::size_t) {
        int now = ++inside;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        --inside;
        return 0;
    });
    EXPECT_GT(most.load(), 1);
}

TEST(ParallelMap, WorkerFaultReachesTheCallerAndThePoolGoesOn) {
    ThreadPool pool(4);
    std::atomic<std::size_t> calls{0};
    EXPECT_THROW(
        {
            parallel_map<int>(pool, 100000, [&](std::size_t i) {
                ++calls;
                if (i == 500) throw std::runtime_error("fault at 500");
                return 1;
            });
        },
        std::runtime_error);
    // Pieces after the fault are skipped rather than run.
    EXPECT_LT(calls.load(), 100000u);
    auto again = parallel_map<int>(pool, 1000, [](std::size_t i) { return static_cast<int>(i); });
    EXPECT_EQ(std::accumulate(again.begin(), again.end(), 0), 999 * 1000 / 2);
}

TEST(ParallelMap, FirstFaultMessageIsKept) {
    ThreadPool pool(1);
    try {
        parallel_map<int>(pool, 10, [](std::size_t i) -> int {
            throw std::runtime_error("fault " + std::to_string(i));
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "fault 0");
    }
}

TEST(ParallelMap, ConcurrentCallersShareOnePool) {
    ThreadPool pool(3);
    std::atomic<int> wrong{0};
    testing_support::run_on_threads(6, [&](std::size_t c) {
        for (int round = 0; round < 20; ++round) {
            auto out =
                parallel_map<std::size_t>(pool, 500 + c, [c](std::size_t i) { return i * 10 + c; });
            if (out.size() != 500 + c) ++wrong;
            for (std::size_t i = 0; i < out.size(); ++i) {
                if (out[i] != i * 10 + c) ++wrong;
            }
        }
    });
    EXPECT_EQ(wrong.load(), 0);
}

// Deep recursion must fit a worker's stack: 6 MiB of frames would overflow a
// default 2 MiB thread stack of many platforms.
[[gnu::noinline]] std::size_t burn_stack(std::size_t depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == 0) return frame[0];
    return burn_stack(depth - 1) + frame[0];
}

// The stack a thread was given, as the thread library reports it.
std::size_t own_stack_bytes() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
    std::size_t bytes = 0;
    pthread_attr_getstacksize(&attr, &bytes);
    pthread_attr_destroy(&attr);
    return bytes;
}

TEST(ThreadPool, WorkersHaveALargeStack) {
    ThreadPool pool(2);
    auto out = parallel_map<std::size_t>(pool, 2, [](std::size_t) { return burn_stack(6 * 1024); });
    EXPECT_EQ(out.size(), 2u);
    // Recursion alone fits a common 8 MiB default, so read the size itself.
    auto sizes = parallel_map<std::size_t>(pool, 4, [](std::size_t) { return own_stack_bytes(); });
    for (std::size_t bytes : sizes) EXPECT_GE(bytes, kPoolThreadStackBytes);
    EXPECT_GE(kPoolThreadStackBytes, std::size_t{16} << 20);
}

// The signals blocked on the calling thread.
std::vector<int> blocked_signals() {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    std::vector<int> out;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (sigismember(&mask, signal) == 1) out.push_back(signal);
    }
    return out;
}

// Sets the caller's mask to `signals` for a test and restores the old one after it.
class CallerMask {
  public:
    explicit CallerMask(std::initializer_list<int> signals) {
        sigset_t mask;
        sigemptyset(&mask);
        for (int signal : signals) sigaddset(&mask, signal);
        pthread_sigmask(SIG_SETMASK, &mask, &previous_);
    }
    ~CallerMask() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

  private:
    sigset_t previous_;
};

// A thread start that fails with `error` from its `fail_at`-th call on, and a
// worker preparation that fails from its `refuse_at`-th call on (both counted
// from 0). The threads it does start are counted while they run; it notes
// whether the caller had every signal blocked at each start, as new workers
// inherit that, and whether a worker prepared while another was started.
struct StartPlan {
    std::size_t fail_at = SIZE_MAX;
    int error = EAGAIN;
    std::size_t refuse_at = SIZE_MAX;
    std::atomic<std::size_t> calls{0};
    std::atomic<std::size_t> prepares{0};
    std::atomic<bool> signals_blocked{true};
    std::atomic<bool> overlapped{false};
    std::atomic<std::size_t> running{0};
    std::atomic<void* (*)(void*)> routine{nullptr};  // the same for every worker
};
StartPlan plan;

void* counted_worker(void* arg) {
    void* out = plan.routine.load()(arg);
    --plan.running;
    return out;
}

int planned_start(pthread_t* thread, const pthread_attr_t* attr, void* (*routine)(void*),
                  void* arg) {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    if (sigismember(&mask, SIGINT) != 1 || sigismember(&mask, SIGTERM) != 1) {
        plan.signals_blocked = false;
    }
    if (plan.calls++ >= plan.fail_at) return plan.error;
    plan.routine = routine;
    ++plan.running;
    int error = pthread_create(thread, attr, counted_worker, arg);
    if (error != 0) --plan.running;
    return error;
}

thread_local bool prepared_here = false;

bool planned_prepare() noexcept {
    std::size_t n = plan.prepares++;
    // One worker starts at a time: this one is the newest, and no other runs
    // besides those that prepared before it.
    if (plan.calls.load() != n + 1 || plan.running.load() != n + 1) plan.overlapped = true;
    prepared_here = n < plan.refuse_at;
    return prepared_here;
}

void reset_plan(std::size_t fail_at, int error = EAGAIN, std::size_t refuse_at = SIZE_MAX) {
    plan.fail_at = fail_at;
    plan.error = error;
    plan.refuse_at = refuse_at;
    plan.calls = 0;
    plan.prepares = 0;
    plan.signals_blocked = true;
    plan.overlapped = false;
}

// Whether every index ran on a worker that prepared (or, for a pool without
// workers, on the caller), with the right result at each index.
bool runs_where_prepared(ThreadPool& pool) {
    const std::thread::id caller = std::this_thread::get_id();
    const bool workerless = pool.size() == 0;
    std::atomic<bool> wrong{false};
    auto out = parallel_map<std::size_t>(pool, 1000, [&](std::size_t i) {
        bool here = std::this_thread::get_id() == caller;
        if (workerless ? !here : here || !prepared_here) wrong = true;
        return i * 3;
    });
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] != i * 3) return false;
    }
    return out.size() == 1000 && !wrong.load();
}

TEST(ThreadPool, ALackOfResourcesKeepsTheWorkersThatStarted) {
    struct Case {
        std::size_t threads;
        std::size_t fail_at;
        int error;
        std::size_t refuse_at;
        std::size_t size;  // the workers kept
    };
    const Case cases[] = {
        {3, SIZE_MAX, 0, SIZE_MAX, 3},  // nothing fails
        {4, 0, EAGAIN, SIZE_MAX, 0},   {4, 1, EAGAIN, SIZE_MAX, 1}, {4, 3, ENOMEM, SIZE_MAX, 3},
        {4, SIZE_MAX, 0, 0, 0},        {4, SIZE_MAX, 0, 2, 2},      {1, SIZE_MAX, 0, 0, 0},
        {0, SIZE_MAX, 0, SIZE_MAX, 0},  // a pool asked for no workers
    };
    CallerMask mask{SIGUSR1};
    const std::vector<int> before = blocked_signals();
    for (const Case& c : cases) {
        SCOPED_TRACE("threads " + std::to_string(c.threads) + ", failing start " +
                     std::to_string(c.fail_at) + ", refusing worker " +
                     std::to_string(c.refuse_at));
        reset_plan(c.fail_at, c.error, c.refuse_at);
        {
            ThreadPool pool(c.threads, &planned_prepare, &planned_start);
            EXPECT_EQ(pool.size(), c.size);
            // A worker that could not prepare has ended; no start follows a shortage.
            EXPECT_EQ(plan.running.load(), c.size);
            EXPECT_EQ(plan.calls.load(), std::min(c.threads, c.size + 1));
            EXPECT_TRUE(runs_where_prepared(pool));
            EXPECT_FALSE(plan.overlapped.load());
            EXPECT_EQ(blocked_signals(), before);
        }
        EXPECT_EQ(plan.running.load(), 0u);  // every started worker has been joined
        EXPECT_TRUE(plan.signals_blocked.load());
        EXPECT_EQ(blocked_signals(), before);
    }
}

TEST(ThreadPool, AnyOtherStartErrorStopsTheStartedWorkersAndThrows) {
    struct Case {
        std::size_t threads;
        std::size_t fail_at;
        int error;
    };
    const Case cases[] = {{1, 0, EPERM}, {4, 0, EINVAL}, {4, 1, EPERM}, {4, 3, EINVAL}};
    CallerMask mask{SIGUSR1};
    const std::vector<int> before = blocked_signals();
    for (const Case& c : cases) {
        SCOPED_TRACE("threads " + std::to_string(c.threads) + ", failing start " +
                     std::to_string(c.fail_at) + " with " + std::strerror(c.error));
        reset_plan(c.fail_at, c.error);
        try {
            ThreadPool pool(c.threads, &planned_prepare, &planned_start);
            ADD_FAILURE() << "no exception";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code().value(), c.error);
        }
        EXPECT_EQ(plan.calls.load(), c.fail_at + 1);  // no start tried after the failed one
        EXPECT_EQ(plan.prepares.load(), c.fail_at);   // each started worker prepared
        EXPECT_EQ(plan.running.load(), 0u);           // every started worker has ended
        EXPECT_TRUE(plan.signals_blocked.load());
        EXPECT_EQ(blocked_signals(), before);
    }
}

TEST(ThreadPool, AWorkerlessPoolRunsOnTheCallerAndPassesFaultsOn) {
    ThreadPool pool(0);
    ASSERT_EQ(pool.size(), 0u);
    EXPECT_TRUE(runs_where_prepared(pool));
    std::size_t calls = 0;
    EXPECT_THROW(parallel_map<int>(pool, 100,
                                   [&](std::size_t i) {
                                       ++calls;
                                       if (i == 10) throw std::runtime_error("fault at 10");
                                       return 1;
                                   }),
                 std::runtime_error);
    EXPECT_EQ(calls, 11u);  // nothing after the fault runs
}

TEST(ThreadPool, AFailedReservationStartsNothingAndKeepsTheCallersMask) {
    CallerMask mask{SIGUSR2};
    const std::vector<int> before = blocked_signals();
    reset_plan(SIZE_MAX);
    EXPECT_THROW(ThreadPool(SIZE_MAX, &planned_prepare, &planned_start), std::length_error);
    EXPECT_EQ(plan.calls.load(), 0u);
    EXPECT_EQ(blocked_signals(), before);
}

// Waits for a child for at most `seconds`; a hung child is killed.
int wait_child(pid_t child, int seconds) {
    for (int i = 0; i < seconds * 100; ++i) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return status;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

TEST(GlobalPool, MadeOnceAndRemadeInAForkedChild) {
    ThreadPool& pool = global_pool();
    EXPECT_EQ(&global_pool(), &pool);
    EXPECT_EQ(global_pool_size(), pool.size());
    auto before = parallel_map<int>(pool, 100, [](std::size_t i) { return static_cast<int>(i); });
    ASSERT_EQ(before.size(), 100u);
    ASSERT_EQ(before[99], 99);
    // One piece per worker, each held until all have begun: every worker is past its start-up
    // and idle at the fork, as a sanitizer's allocator, which is not fork-safe, needs.
    std::atomic<std::size_t> begun{0};
    parallel_map<int>(pool, pool.size(), [&](std::size_t) {
        begun.fetch_add(1);
        while (begun.load() < pool.size()) std::this_thread::yield();
        return 0;
    });

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The parent's workers do not exist here; a new pool must be made.
        if (global_pool_size() != 0) _exit(2);
        auto out = parallel_map<int>(global_pool(), 1000,
                                     [](std::size_t i) { return static_cast<int>(i) * 2; });
        _exit(out.size() == 1000 && out[999] == 1998 ? 0 : 3);
    }
    int status = wait_child(child, 20);
    ASSERT_NE(status, -1) << "the child's batch hung";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The parent's pool is untouched by the fork.
    EXPECT_EQ(&global_pool(), &pool);
    auto after = parallel_map<int>(pool, 100, [](std::size_t i) { return static_cast<int>(i); });
    ASSERT_EQ(after.size(), 100u);
    EXPECT_EQ(after[42], 42);
}

bool refuse_every_worker() noexcept { return false; }

// Exits 0 when a pool none of whose workers could start runs work on the caller and is
// made again by the next call.
[[noreturn]] void make_the_pool_after_no_worker_started() {
    if (global_pool_size() != 0) std::_Exit(2);
    ThreadPool& none = global_pool(&refuse_every_worker);
    if (none.size() != 0 || global_pool_size() != 0) std::_Exit(3);
    auto out = parallel_map<int>(none, 1000, [](std::size_t i) { return static_cast<int>(i); });
    if (out.size() != 1000 || out[999] != 999) std::_Exit(4);
    ThreadPool& made = global_pool();
    if (made.size() == 0 || &global_pool(&refuse_every_worker) != &made) std::_Exit(5);
    std::_Exit(global_pool_size() == made.size() ? 0 : 6);
}

TEST(GlobalPoolDeathTest, NoWorkerStartedGivesAWorkerlessPoolAndALaterCallTriesAgain) {
    // In a new process (run again from the start, not forked, as the thread checker
    // needs), which has no pool whatever this one made.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(make_the_pool_after_no_worker_started(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tarnwick
