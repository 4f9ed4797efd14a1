#include "platform/runtime/dispatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

#include <pthread.h>

#include <atomic>

namespace platform::dispatch {
namespace {

std::atomic<bool> g_ending = false;
// Tasks of serial queues that are running now.
std::atomic<int> g_serialTasksRunning = 0;

// What the main thread runs of `task`: nothing once the application ends.
auto unlessEnding(Task task) {
    return [task = std::move(task)] {
        if (!g_ending.load())
            task();
    };
}

} // namespace

bool isMainThread() {
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void onMain(Task task) {
    // Without an application nothing would ever run it.
    if (auto *app = QCoreApplication::instance())
        onMain(*app, std::move(task));
}

void onMain(const QObject &context, Task task) {
    QMetaObject::invokeMethod(const_cast<QObject *>(&context), unlessEnding(std::move(task)),
                              Qt::QueuedConnection);
}

void syncOnMain(const Task &task) {
    if (isMainThread()) {
        task();
        return;
    }
    // A call dropped unrun still releases the waiter: the posted event's end does.
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, unlessEnding(task), Qt::BlockingQueuedConnection);
}

void background(Task task) {
    QThreadPool::globalInstance()->start(std::move(task));
}

void finishMainThreadWork() {
    g_ending.store(true);
    // Background work may still post; each round lets go of what was posted so far.
    // DeferredDelete is named, as outside an event loop the plain call skips it.
    QThreadPool &pool = *QThreadPool::globalInstance();
    do {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (!pool.waitForDone(10) || g_serialTasksRunning.load() > 0);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

SerialQueue::SerialQueue(std::string label)
    : m_label(std::move(label)), m_shared(std::make_shared<Shared>()),
      m_worker(&SerialQueue::run, m_shared) {
    // Thread names are limited to 15 bytes; they only help debuggers.
    pthread_setname_np(m_worker.native_handle(), m_label.substr(0, 15).c_str());
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
        m_shared->tasks.clear();
    }
    m_shared->wake.notify_all();
    // A thread cannot join itself, so when a task destroys the queue the worker is detached; its
    // own reference keeps the shared state alive until it sees the flag.
    if (m_worker.get_id() == std::this_thread::get_id())
        m_worker.detach();
    else
        m_worker.join();
}

void SerialQueue::async(Task task) {
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->tasks.push_back(std::move(task));
    }
    m_shared->wake.notify_one();
}

void SerialQueue::run(std::shared_ptr<Shared> shared) {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->stopping || !shared->tasks.empty(); });
            if (shared->stopping)
                return;
            task = std::move(shared->tasks.front());
            shared->tasks.pop_front();
            ++g_serialTasksRunning;
        }
        task();
        // What the task held goes with it, before it counts as done.
        task = nullptr;
        --g_serialTasksRunning;
    }
}

} // namespace platform::dispatch
