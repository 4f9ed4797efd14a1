#pragma once

// The state container: one state object that events edit in place, subscribers told
// after each event, and commands run off the main thread.

#include "platform/diagnostics/log.h"
#include "platform/runtime/dispatch.h"
#include "platform/runtime/reactive/disposable.h"

#include <atomic>
#include <concepts>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

/// An event: handed to the state's `apply(const StoreEvent &)`, which tells events
/// apart by type tests.
struct StoreEvent {
    virtual ~StoreEvent() = default;
};
using StoreEventPtr = std::shared_ptr<const StoreEvent>;

template <class S> class Store;

/// A command: work done off the main thread with the container's state.
template <class S> struct StoreCommand {
    virtual ~StoreCommand() = default;
    /// Runs on the background pool with a copy of the state taken when the run begins,
    /// and the container, which it may keep to fire events later.
    virtual void run(const S &state, const std::shared_ptr<Store<S>> &container) const = 0;
};
template <class S> using StoreCommandPtr = std::shared_ptr<const StoreCommand<S>>;

/// Holds one state of type S (copyable, with `void apply(const StoreEvent &)`).
///
/// Events are applied one at a time, in the order they are fired, from any thread;
/// after each, every subscriber is called with the state, on the thread that applied
/// the event. That is the firing thread, unless another thread is applying events
/// at that moment: then that thread applies this event right after its own, and
/// `fire` returns at once. The main thread never applies an event fired on another
/// thread, which may be heavy (rows built for thousands of files): when one waits
/// behind the main thread's own, the turn passes to the background pool. An event
/// fired from inside `apply` or a subscriber is applied after the current one.
/// Subscribers get a reference that is valid during the call only; one that works
/// elsewhere (the main thread) copies what it needs.
///
/// Make it with std::make_shared: commands keep the container alive while they run.
template <class S> class Store : public std::enable_shared_from_this<Store<S>> {
public:
    using Subscriber = std::function<void(const S &)>;

    explicit Store(S initialState) : m_state(std::move(initialState)) {}
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    void fire(StoreEventPtr event) {
        if (!event)
            return;
        const bool firedOnMain = dispatch::isMainThread();
        {
            std::lock_guard lock(m_pendingMutex);
            m_pending.push_back({std::move(event), firedOnMain});
            if (m_applying)
                return;
            m_applying = true;
        }
        applyPending();
    }
    template <std::derived_from<StoreEvent> E> void fire(E event) {
        fire(StoreEventPtr(std::make_shared<const E>(std::move(event))));
    }

    /// Hands `command` to the background pool and returns at once.
    void fire(StoreCommandPtr<S> command) {
        if (!command)
            return;
        dispatch::background([self = this->shared_from_this(), command = std::move(command)] {
            const S current = self->state();
            try {
                command->run(current, self);
            } catch (const std::exception &exception) {
                QLOG_ERROR("state container command failed. error={}", exception.what());
            }
        });
    }
    template <std::derived_from<StoreCommand<S>> C> void fire(C command) {
        fire(StoreCommandPtr<S>(std::make_shared<const C>(std::move(command))));
    }

    /// Adds a subscriber, called after every event applied from now on (not at once).
    /// After `dispose()` it is not called again, except by a call already under way
    /// on another thread.
    reactive::Disposable subscribe(Subscriber subscriber) {
        auto subscription = std::make_shared<Subscription>(std::move(subscriber));
        {
            std::lock_guard lock(m_subscribersMutex);
            m_subscribers.push_back(subscription);
        }
        std::weak_ptr<Subscription> weakSubscription = subscription;
        std::weak_ptr<Store> weakStore = this->weak_from_this();
        return reactive::Disposable([weakSubscription, weakStore] {
            auto target = weakSubscription.lock();
            if (!target)
                return;
            target->active = false;
            if (auto store = weakStore.lock())
                store->remove(target);
        });
    }

    /// A copy of the current state.
    S state() const {
        std::lock_guard lock(m_stateMutex);
        return m_state;
    }

private:
    struct Subscription {
        explicit Subscription(Subscriber s) : subscriber(std::move(s)) {}
        Subscriber subscriber;
        std::atomic<bool> active = true;
    };

    struct Pending {
        StoreEventPtr event;
        bool firedOnMain;
    };

    void applyPending() {
        const bool onMain = dispatch::isMainThread();
        for (;;) {
            StoreEventPtr event;
            {
                std::lock_guard lock(m_pendingMutex);
                if (m_pending.empty()) {
                    m_applying = false;
                    return;
                }
                if (onMain && !m_pending.front().firedOnMain) {
                    // The turn stays taken and goes to the pool, which keeps the order.
                    dispatch::background(
                        [self = this->shared_from_this()] { self->applyPending(); });
                    return;
                }
                event = std::move(m_pending.front().event);
                m_pending.pop_front();
            }
            try {
                {
                    std::lock_guard lock(m_stateMutex);
                    m_state.apply(*event);
                }
                notify();
            } catch (...) {
                // Hand the turn back so that the container does not stop for good;
                // events still waiting are applied by the next fire.
                std::lock_guard lock(m_pendingMutex);
                m_applying = false;
                throw;
            }
        }
    }

    // Only the applying thread writes the state, so reading it here without the lock
    // races only with readers (commands copying it).
    void notify() {
        std::vector<std::shared_ptr<Subscription>> subscribers;
        {
            std::lock_guard lock(m_subscribersMutex);
            subscribers = m_subscribers;
        }
        for (const auto &subscription : subscribers)
            if (subscription->active)
                subscription->subscriber(m_state);
    }

    void remove(const std::shared_ptr<Subscription> &subscription) {
        std::lock_guard lock(m_subscribersMutex);
        std::erase(m_subscribers, subscription);
    }

    mutable std::mutex m_stateMutex;
    S m_state;

    std::mutex m_pendingMutex;
    std::deque<Pending> m_pending;
    bool m_applying = false;

    std::mutex m_subscribersMutex;
    std::vector<std::shared_ptr<Subscription>> m_subscribers;
};

} // namespace platform
