#pragma once

// Where work runs: the main thread (Qt's event loop), a background pool, or a named
// serial queue with one worker thread of its own.
//
// The hop back to the main thread is written here once. Work posted there is dropped,
// never run, when its context went first or once the application has started to end;
// either way what it holds is let go of on the main thread. Work off the main thread
// holds what a window owns weakly and locks it on the main thread only, so the last
// hold on a window is never let go of elsewhere.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

class QObject;

namespace platform::dispatch {

using Task = std::function<void()>;

/// True on the thread that runs the application's event loop.
bool isMainThread();
/// Queues `task` on the main thread's event loop; never runs it inline.
void onMain(Task task);
/// As onMain, but dropped when `context` is destroyed before the task runs. The caller
/// keeps `context` alive while this is called (the main thread, or a hold of its own).
void onMain(const QObject &context, Task task);
/// Runs `work(*target)` on the main thread while `target` lives. The target is locked
/// there only, so its last hold is never let go of on the calling thread.
template <class T, class Work> void onMain(std::weak_ptr<T> target, Work work) {
    onMain([target = std::move(target), work = std::move(work)]() mutable {
        if (const auto held = target.lock())
            work(*held);
    });
}
/// Runs `task` on the main thread and waits for it; inline when already there.
void syncOnMain(const Task &task);
/// Runs `task` on the shared background pool.
void background(Task task);

/// The application's last step before its object goes; main thread, once its event
/// loop has ended. From now on work posted to the main thread is dropped unrun; this
/// waits for the background pool and lets go, here, of all that the posted work held,
/// so no window or controller is destroyed while Qt empties its event list.
void finishMainThreadWork();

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
