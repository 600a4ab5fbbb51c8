#include "util/thread_pool.h"

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <limits>
#include <mutex>
#include <system_error>

namespace tarnwick {

std::optional<std::size_t> parse_thread_count(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::size_t value = 0;
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        std::size_t digit = static_cast<std::size_t>(c - '0');
        if (value > (kMax - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::size_t available_processors() {
    // The affinity mask may be wider than the default cpu_set_t on very large
    // machines; grow it until the kernel accepts it.
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 16); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) break;
        std::size_t bytes = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(bytes, set);
        bool ok = sched_getaffinity(0, bytes, set) == 0;
        int error = errno;
        int count = ok ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (ok) {
            if (count > 0) return static_cast<std::size_t>(count);
            break;
        }
        if (error != EINVAL) break;
    }
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<std::size_t>(online) : 1;
}

std::size_t pool_size_cap(std::size_t processors) {
    constexpr std::size_t kMaxThreads = 512;
    processors = std::max<std::size_t>(processors, 1);
    std::size_t four_times =
        processors > kMaxThreads ? processors : std::min(processors * 4, kMaxThreads);
    return std::max(four_times, processors);
}

std::size_t pool_size_from_environment(const char* threads_value, const char* cpus_value,
                                       std::size_t processors) {
    processors = std::max<std::size_t>(processors, 1);
    std::optional<std::size_t> size;
    if (threads_value != nullptr) size = parse_thread_count(threads_value);
    if (!size && cpus_value != nullptr) {
        size = parse_thread_count(cpus_value);
        if (size == std::size_t{0}) size.reset();
    }
    if (!size || *size == 0) return processors;
    return std::min(*size, pool_size_cap(processors));
}

// One call of run_pieces: lives on the caller's stack until every worker that
// picked it up has let go of it.
struct ThreadPool::Job {
    Job(std::size_t n, std::size_t chunk, PieceFn body, void* context)
        : n(n), chunk(chunk), body(body), context(context) {}

    std::size_t n;
    std::size_t chunk;
    PieceFn body;
    void* context;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;  // written by the first failing piece only
    std::size_t holders = 0;   // workers inside the job; guarded by Shared::mutex
    bool done = false;         // guarded by Shared::mutex
    std::condition_variable finished;
};

struct ThreadPool::Shared {
    explicit Shared(WorkerPrepare prepare) : prepare(prepare) {}

    // What the newest worker said of its start; one worker starts at a time.
    enum class Report { pending, started, refused };

    const WorkerPrepare prepare;
    std::mutex mutex;
    std::condition_variable work_ready;
    std::condition_variable reported;
    std::deque<Job*> queue;           // jobs with pieces left to hand out, oldest first
    Report report = Report::pending;  // guarded by mutex
    bool stopping = false;
};

namespace {

// Claims pieces of `job` until none is left. A piece claimed after a failure
// is skipped, so the caller hears of the fault as soon as running pieces end.
template <class Job>
void drain(Job& job) {
    for (;;) {
        std::size_t begin = job.next.fetch_add(job.chunk, std::memory_order_relaxed);
        if (begin >= job.n) return;
        std::size_t end = std::min(begin + job.chunk, job.n);
        if (job.failed.load(std::memory_order_relaxed)) continue;
        try {
            job.body(job.context, begin, end);
        } catch (...) {
            if (!job.failed.exchange(true)) job.error = std::current_exception();
        }
    }
}

}  // namespace

void* ThreadPool::worker_main(void* raw) {
    Shared& shared = *static_cast<Shared*>(raw);
    const bool ready = shared.prepare == nullptr || shared.prepare();
    std::unique_lock lock(shared.mutex);
    shared.report = ready ? Shared::Report::started : Shared::Report::refused;
    shared.reported.notify_one();
    if (!ready) return nullptr;
    for (;;) {
        shared.work_ready.wait(lock, [&] { return shared.stopping || !shared.queue.empty(); });
        if (shared.stopping) return nullptr;
        Job* job = shared.queue.front();
        ++job->holders;
        lock.unlock();
        drain(*job);
        lock.lock();
        // Every piece is handed out now; later workers must not pick it up.
        auto it = std::find(shared.queue.begin(), shared.queue.end(), job);
        if (it != shared.queue.end()) shared.queue.erase(it);
        if (--job->holders == 0) {
            job->done = true;
            job->finished.notify_all();
        }
    }
}

namespace {

// Blocks every signal on the calling thread for its lifetime: workers never
// handle signals (the interpreter expects them on its own threads), and a new
// thread inherits its creator's mask.
class SignalsBlocked {
  public:
    SignalsBlocked() noexcept {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous_);
    }
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

  private:
    sigset_t previous_;
};

class ThreadAttributes {
  public:
    ThreadAttributes() noexcept : error_(pthread_attr_init(&attr_)) {}
    ~ThreadAttributes() {
        if (error_ == 0) pthread_attr_destroy(&attr_);
    }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;

    int error() const { return error_; }
    pthread_attr_t* get() { return &attr_; }

  private:
    pthread_attr_t attr_;
    int error_;
};

// What the system lacked rather than a fault of the pool: the threads it did
// start are kept.
bool lack_of_resources(int error) { return error == EAGAIN || error == ENOMEM; }

}  // namespace

ThreadPool::ThreadPool(std::size_t threads, WorkerPrepare prepare, ThreadStart start)
    : shared_(std::make_unique<Shared>(prepare)) {
    workers_.reserve(threads);
    if (int error = start_workers(threads, start); error != 0 && !lack_of_resources(error)) {
        stop();
        throw std::system_error(error, std::generic_category(), "cannot start a pool thread");
    }
}

// Stops at the first thread that cannot be started, or cannot prepare, and
// gives its error. Each worker prepares before the next is started, so no two
// of them compete for what memory is left.
int ThreadPool::start_workers(std::size_t threads, ThreadStart start) noexcept {
    if (threads == 0) return 0;
    ThreadAttributes attr;
    if (attr.error() != 0) return attr.error();
    pthread_attr_setstacksize(attr.get(), kPoolThreadStackBytes);
    SignalsBlocked blocked;
    for (std::size_t i = 0; i < threads; ++i) {
        pthread_t thread;
        if (int error = start(&thread, attr.get(), &ThreadPool::worker_main, shared_.get());
            error != 0) {
            return error;
        }
        if (!started(thread)) return ENOMEM;
        workers_.push_back(thread);  // within the reserved capacity
    }
    return 0;
}

// Waits for the report of the worker just started; one that could not
// prepare has ended and is joined here.
bool ThreadPool::started(pthread_t thread) noexcept {
    std::unique_lock lock(shared_->mutex);
    shared_->reported.wait(lock, [&] { return shared_->report != Shared::Report::pending; });
    const bool ready = shared_->report == Shared::Report::started;
    shared_->report = Shared::Report::pending;
    lock.unlock();
    if (!ready) pthread_join(thread, nullptr);
    return ready;
}

ThreadPool::~ThreadPool() { stop(); }

void ThreadPool::stop() noexcept {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->work_ready.notify_all();
    for (pthread_t thread : workers_) pthread_join(thread, nullptr);
    workers_.clear();
}

void ThreadPool::run_pieces(std::size_t n, PieceFn body, void* context) {
    if (n == 0) return;
    if (size() == 0) return body(context, 0, n);
    // Small pieces balance uneven queries; a cap keeps the shared index cheap.
    std::size_t chunk = std::clamp<std::size_t>(n / (size() * 8), 1, 64);
    Job job(n, chunk, body, context);
    std::unique_lock lock(shared_->mutex);
    shared_->queue.push_back(&job);
    shared_->work_ready.notify_all();
    job.finished.wait(lock, [&] { return job.done; });
    lock.unlock();
    if (job.error) std::rethrow_exception(job.error);
}

namespace {

pthread_mutex_t g_create_mutex = PTHREAD_MUTEX_INITIALIZER;
std::atomic<ThreadPool*> g_pool{nullptr};
bool g_fork_handlers_installed = false;  // guarded by g_create_mutex

void before_fork() { pthread_mutex_lock(&g_create_mutex); }
void after_fork_parent() { pthread_mutex_unlock(&g_create_mutex); }
// The child has only the forking thread: the old pool's workers are gone and
// its locks may be held by them, so it is abandoned, never touched again.
void after_fork_child() {
    g_pool.store(nullptr, std::memory_order_release);
    pthread_mutex_unlock(&g_create_mutex);
}

struct CreateLock {
    CreateLock() { pthread_mutex_lock(&g_create_mutex); }
    ~CreateLock() { pthread_mutex_unlock(&g_create_mutex); }
};

// Stands in while no worker can be started; never torn down, like the pool.
ThreadPool& workerless_pool() {
    static ThreadPool* const pool = new ThreadPool(0);
    return *pool;
}

}  // namespace

ThreadPool& global_pool(ThreadPool::WorkerPrepare prepare) {
    if (ThreadPool* pool = g_pool.load(std::memory_order_acquire)) return *pool;
    CreateLock lock;
    if (ThreadPool* pool = g_pool.load(std::memory_order_acquire)) return *pool;
    if (!g_fork_handlers_installed) {
        int error = pthread_atfork(before_fork, after_fork_parent, after_fork_child);
        if (error == ENOMEM) return workerless_pool();
        if (error != 0) throw std::system_error(error, std::generic_category(), "pthread_atfork");
        g_fork_handlers_installed = true;
    }
    std::size_t size = pool_size_from_environment(
        std::getenv(kPoolThreadsVariable), std::getenv(kPoolCpusVariable), available_processors());
    auto pool = std::make_unique<ThreadPool>(size, prepare);
    if (pool->size() == 0) return workerless_pool();
    g_pool.store(pool.get(), std::memory_order_release);
    return *pool.release();
}

std::size_t global_pool_size() {
    ThreadPool* pool = g_pool.load(std::memory_order_acquire);
    return pool != nullptr ? pool->size() : 0;
}

}  // namespace tarnwick
