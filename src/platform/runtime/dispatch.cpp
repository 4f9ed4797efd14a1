/*
 * Hands tasks to Qt's event loop, Qt's global thread pool or a serial queue's own worker. The
 * queue and its worker share one block of state: `async` appends under its mutex and wakes the
 * worker, which takes tasks from the front until the destructor sets the stop flag.
 */
#include "platform/runtime/dispatch.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

#include <pthread.h>

namespace platform::dispatch {

bool isMainThread() {
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void onMain(Task task) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}

void syncOnMain(const Task &task) {
    // A blocking queued call to the current thread would wait for itself forever.
    if (isMainThread()) {
        task();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), task, Qt::BlockingQueuedConnection);
}

void background(Task task) {
    QThreadPool::globalInstance()->start(std::move(task));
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
        }
        // Runs unlocked, so a task may queue further tasks here.
        task();
    }
}

} // namespace platform::dispatch
