#pragma once

#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace platform::reactive {

/// Passes a value on only once `interval` has gone by without a newer one. The wait runs
/// on a Qt timer of the thread that makes the debounce (the main thread for the panes),
/// so values are accepted and delivered on that thread only.
template <class T> class Debounce {
public:
    using Observer = std::function<void(const T &)>;

    Debounce(std::chrono::milliseconds interval, Observer downstream)
        : m_downstream(std::move(downstream)) {
        m_timer.setSingleShot(true);
        m_timer.setInterval(interval);
        m_timer.callOnTimeout([this] { flush(); });
    }
    Debounce(const Debounce &) = delete;
    Debounce &operator=(const Debounce &) = delete;

    /// Holds `value` in place of the one waiting and starts the wait again.
    void accept(T value) {
        m_pending = std::move(value);
        m_timer.start();
    }

    /// Delivers the waiting value now, as the timer would; nothing when none waits.
    /// The value is taken before it is delivered, so a flush from inside the downstream
    /// finds nothing and the downstream may destroy the debounce.
    void flush() {
        m_timer.stop();
        if (!m_pending)
            return;
        T value = std::move(*m_pending);
        m_pending.reset();
        m_downstream(value);
    }

    /// Drops the waiting value.
    void cancel() {
        m_timer.stop();
        m_pending.reset();
    }

    bool hasPending() const { return m_pending.has_value(); }

private:
    Observer m_downstream;
    std::optional<T> m_pending;
    QTimer m_timer;
};

} // namespace platform::reactive
