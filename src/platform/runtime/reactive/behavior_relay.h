#pragma once

#include "platform/runtime/reactive/disposable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace platform::reactive {

/// Holds the latest value and hands every new one to its subscribers; it never ends
/// and never fails. Values are delivered on the thread that accepts them; a new
/// subscriber first receives the value held when it subscribes. Accept and subscribe
/// from one thread at a time; disposing a subscription is safe from any thread, but a
/// delivery already under way on another thread may still reach it once.
template <class T> class BehaviorRelay {
public:
    using Observer = std::function<void(const T &)>;

    explicit BehaviorRelay(T initial) : m_shared(std::make_shared<Shared>(std::move(initial))) {}
    BehaviorRelay(const BehaviorRelay &) = delete;
    BehaviorRelay &operator=(const BehaviorRelay &) = delete;

    T value() const {
        std::lock_guard lock(m_shared->mutex);
        return m_shared->value;
    }

    void accept(T value) {
        std::vector<std::shared_ptr<Observer>> observers;
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->value = value;
            for (const auto &entry : m_shared->observers)
                observers.push_back(entry.second);
        }
        for (const auto &observer : observers)
            (*observer)(value);
    }

    Disposable subscribe(Observer observer) {
        auto shared = std::make_shared<Observer>(std::move(observer));
        std::uint64_t id;
        std::optional<T> current;
        {
            std::lock_guard lock(m_shared->mutex);
            id = m_shared->nextId++;
            m_shared->observers.emplace_back(id, shared);
            current = m_shared->value;
        }
        std::weak_ptr<Shared> weak = m_shared;
        Disposable subscription([weak, id] {
            if (auto relay = weak.lock())
                relay->remove(id);
        });
        (*shared)(*current);
        return subscription;
    }

private:
    struct Shared {
        explicit Shared(T initial) : value(std::move(initial)) {}

        void remove(std::uint64_t id) {
            std::shared_ptr<Observer> removed;
            {
                std::lock_guard lock(mutex);
                for (auto it = observers.begin(); it != observers.end(); ++it) {
                    if (it->first == id) {
                        removed = std::move(it->second);
                        observers.erase(it);
                        break;
                    }
                }
            }
            // `removed` goes here, outside the lock: the observer may own the relay.
        }

        mutable std::mutex mutex;
        T value;
        std::vector<std::pair<std::uint64_t, std::shared_ptr<Observer>>> observers;
        std::uint64_t nextId = 0;
    };
    std::shared_ptr<Shared> m_shared;
};

} // namespace platform::reactive
