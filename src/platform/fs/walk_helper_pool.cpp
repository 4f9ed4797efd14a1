#include "platform/fs/walk_helper_pool.h"

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform::walk_helpers {
namespace {

struct Pool {
    explicit Pool(pid_t ownerProcess, Pool *abandoned) : process(ownerProcess), before(abandoned) {}

    const pid_t process;
    // A parent's pool, inherited by fork without its threads; kept only so that it stays
    // reachable.
    Pool *const before;
    std::mutex mutex;
    std::condition_variable work;
    std::deque<std::function<void()>> jobs;
    unsigned threads = 0;
    unsigned waiting = 0;
};

// Never destroyed: its threads wait on it until the process ends.
std::atomic<Pool *> g_pool{nullptr};

Pool &processPool() {
    const pid_t self = ::getpid();
    Pool *current = g_pool.load(std::memory_order_acquire);
    // No lock guards the swap: one taken by another thread at a fork would stay taken
    // in the child.
    while (!current || current->process != self) {
        auto *made = new Pool(self, current);
        if (g_pool.compare_exchange_strong(current, made, std::memory_order_acq_rel))
            return *made;
        delete made;
    }
    return *current;
}

void serve(Pool &pool) {
    std::unique_lock lock(pool.mutex);
    for (;;) {
        ++pool.waiting;
        pool.work.wait(lock, [&pool] { return !pool.jobs.empty(); });
        --pool.waiting;
        std::function<void()> job = std::move(pool.jobs.front());
        pool.jobs.pop_front();
        lock.unlock();
        job();
        // What the job holds goes before the thread waits again.
        job = nullptr;
        lock.lock();
    }
}

} // namespace

bool run(std::function<void()> job) {
    Pool &pool = processPool();
    std::unique_lock lock(pool.mutex);
    if (pool.waiting <= pool.jobs.size() && pool.threads < mostThreads) {
        try {
            std::thread([&pool] { serve(pool); }).detach();
            ++pool.threads;
        } catch (const std::system_error &) {
            if (pool.threads == 0)
                return false;
        }
    }
    pool.jobs.push_back(std::move(job));
    lock.unlock();
    pool.work.notify_one();
    return true;
}

} // namespace platform::walk_helpers
