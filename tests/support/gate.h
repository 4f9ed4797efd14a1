#pragma once

#include <condition_variable>
#include <mutex>

/// Holds the threads that reach it until the test opens it, so that background work can
/// be caught part way. Once open it stays open.
class Gate {
public:
    void waitUntilOpen() {
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }
    void open() {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};
