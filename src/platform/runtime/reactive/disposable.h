#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::reactive {

/// A handle on a subscription; copies share it. `dispose()` runs the teardown once,
/// on the disposing thread; letting go of the handle does not dispose. Thread-safe.
class Disposable {
public:
    /// Nothing to dispose.
    Disposable() = default;
    explicit Disposable(std::function<void()> teardown);

    void dispose() const;

private:
    struct Shared {
        std::mutex mutex;
        std::function<void()> teardown;
    };
    std::shared_ptr<Shared> m_shared;
};

/// Owns subscriptions and disposes every one of them when it goes, or earlier when asked.
/// Thread-safe.
class DisposeBag {
public:
    DisposeBag() = default;
    ~DisposeBag();
    DisposeBag(const DisposeBag &) = delete;
    DisposeBag &operator=(const DisposeBag &) = delete;

    void insert(Disposable disposable);
    /// Disposes every subscription held now and empties the bag.
    void dispose();

private:
    std::mutex m_mutex;
    std::vector<Disposable> m_disposables;
};

} // namespace platform::reactive
