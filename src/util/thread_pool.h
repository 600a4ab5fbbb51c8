// The process-wide worker pool and its order-preserving parallel map.
//
// The pool is made by the first call of `global_pool()` that can start a
// worker, sized once from the environment (see `pool_size_from_environment`),
// and kept until the process ends. A forked child starts without it, so its
// first use makes a new one.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarnwick {

// Environment variables read once, when the pool is made.
inline constexpr const char* kPoolThreadsVariable = "TARNWICK_NUM_THREADS";
inline constexpr const char* kPoolCpusVariable = "TARNWICK_NUM_CPUS";

// Stack reserved for every pool thread: deep queries recurse once per level of
// nesting, and the nesting bound must fail in order rather than overflow.
inline constexpr std::size_t kPoolThreadStackBytes = std::size_t{16} << 20;

// A decimal count: ASCII digits with an optional leading "+", nothing else,
// fitting in a size_t. Anything else gives nothing.
std::optional<std::size_t> parse_thread_count(std::string_view text);

// Logical processors this process may run on (its CPU affinity), else the
// online processor count, else 1.
std::size_t available_processors();

// Largest size taken from the environment: four times the processor count,
// and no more than 512 threads unless the machine has more processors.
std::size_t pool_size_cap(std::size_t processors);

// The pool size for the two variables' values (null when unset): the first
// when it parses (0 meaning the processor count), else the second when it
// parses to a positive count, else the processor count; explicit sizes are
// capped by `pool_size_cap`.
std::size_t pool_size_from_environment(const char* threads_value, const char* cpus_value,
                                       std::size_t processors);

class ThreadPool {
  public:
    // How a worker thread is started: pthread_create, or a stand-in through
    // which a test makes a start fail.
    using ThreadStart = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

    // Run first on every new worker, before it counts as started: gives the
    // thread, while memory is known to be there, the thread-local state its
    // work will use. State a library allocates on a thread's first touch
    // cannot report a failure (the process ends), so it must be had here.
    // False when it cannot be had.
    using WorkerPrepare = bool (*)() noexcept;

    // Starts up to `threads` workers one after another, with every signal
    // blocked on them; each runs `prepare` (when given) and reports back
    // before the next is started. A lack of resources (a start failing with
    // EAGAIN or ENOMEM, or a worker that could not prepare) ends the starting
    // there: the workers already started make the pool, which may have none.
    // Any other start error stops and joins them and throws std::system_error.
    // Either way the caller's signal mask is as it was.
    explicit ThreadPool(std::size_t threads, WorkerPrepare prepare = nullptr,
                        ThreadStart start = &pthread_create);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    std::size_t size() const { return workers_.size(); }

    // Runs body(context, begin, end) over contiguous pieces covering [0, n) on
    // the workers and waits until every piece has ended. When a piece throws,
    // pieces not yet started are skipped and the first exception is rethrown
    // here once the running ones have finished. A pool without workers runs
    // the whole range on the calling thread. Safe to call from several
    // threads at once; never from a pool thread, which would wait on itself.
    using PieceFn = void (*)(void* context, std::size_t begin, std::size_t end);
    void run_pieces(std::size_t n, PieceFn body, void* context);

    // The same for any callable taking (begin, end).
    template <class Body>
    void for_each_piece(std::size_t n, Body&& body) {
        run_pieces(
            n,
            [](void* context, std::size_t begin, std::size_t end) {
                (*static_cast<std::remove_reference_t<Body>*>(context))(begin, end);
            },
            &body);
    }

  private:
    struct Job;
    struct Shared;
    static void* worker_main(void* shared);
    int start_workers(std::size_t threads, ThreadStart start) noexcept;
    bool started(pthread_t thread) noexcept;
    void stop() noexcept;

    std::unique_ptr<Shared> shared_;
    std::vector<pthread_t> workers_;
};

// The process-wide pool, made and sized on first use, its workers readied by
// `prepare` (that of the call which makes it). A pool that started fewer
// workers than its size for lack of resources is kept as it is. When not one
// could be started, this gives a pool without workers, which runs batches on
// the calling thread, and a later call tries again. Throws std::system_error
// for any other failure to start a thread; a later call tries again.
ThreadPool& global_pool(ThreadPool::WorkerPrepare prepare = nullptr);

// The pool's size if it exists in this process, else 0.
std::size_t global_pool_size();

// f(i) for every i in [0, n) on `pool`, each result stored at its index.
// A throwing call gives no partial list: the exception reaches the caller.
template <class T, class F>
std::vector<T> parallel_map(ThreadPool& pool, std::size_t n, F&& f) {
    std::vector<T> results(n);
    pool.for_each_piece(n, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) results[i] = f(i);
    });
    return results;
}

}  // namespace tarnwick
