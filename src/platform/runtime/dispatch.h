#pragma once

// Where work runs: the main thread (Qt's event loop), a background pool, or a named
// serial queue with one worker thread of its own.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform::dispatch {

using Task = std::function<void()>;

/// True on the thread that runs the application's event loop.
bool isMainThread();
/// Queues `task` on the main thread's event loop; never runs it inline.
void onMain(Task task);
/// Runs `task` on the main thread and waits for it; inline when already there.
void syncOnMain(const Task &task);
/// Runs `task` on the shared background pool.
void background(Task task);

/// A first-in-first-out queue of tasks run one at a time on its own thread.
class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    /// Waits for the running task; tasks not yet started are dropped.
    ~SerialQueue();
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    const std::string &label() const { return m_label; }
    void async(Task task);

private:
    // Shared with the worker, which may outlive the queue when the queue's last
    // owner lets go of it from inside one of its own tasks.
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Task> tasks;
        bool stopping = false;
    };
    static void run(std::shared_ptr<Shared> shared);

    std::string m_label;
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
};

} // namespace platform::dispatch
