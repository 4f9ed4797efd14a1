#pragma once

#include "platform/error.h"

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <variant>

namespace platform::reactive {

/// The domain of the error that fails a result whose work threw an exception other
/// than a platform error; its code is 0 and its description the exception's what().
inline constexpr const char *ExceptionErrorDomain = "QuorvelExceptionDomain";

/// What a one-shot result delivers: its value or its error.
template <class T> using SingleEvent = std::variant<T, platform::Error>;

/// The completion side of a `Single`: copies share it, only the first completion
/// counts, and it may complete later on any thread.
template <class T> class SingleObserver {
public:
    explicit SingleObserver(std::function<void(SingleEvent<T>)> observer)
        : m_shared(std::make_shared<Shared>(std::move(observer))) {}

    void success(T value) const {
        complete(SingleEvent<T>(std::in_place_index<0>, std::move(value)));
    }
    void failure(platform::Error error) const {
        complete(SingleEvent<T>(std::in_place_index<1>, std::move(error)));
    }

private:
    struct Shared {
        explicit Shared(std::function<void(SingleEvent<T>)> o) : observer(std::move(o)) {}
        std::mutex mutex;
        std::function<void(SingleEvent<T>)> observer;
    };

    void complete(SingleEvent<T> event) const {
        std::function<void(SingleEvent<T>)> observer;
        {
            std::lock_guard lock(m_shared->mutex);
            observer = std::move(m_shared->observer);
            m_shared->observer = nullptr;
        }
        // The observer is let go of right after its one call, on the completing thread.
        if (observer)
            observer(std::move(event));
    }

    std::shared_ptr<Shared> m_shared;
};

/// A one-shot result: each subscription receives exactly one value or one error.
/// Cold: the work given to `create` runs once per subscription.
template <class T> class Single {
public:
    using Work = std::function<void(SingleObserver<T>)>;

    static Single just(T value) {
        return create(
            [value = std::move(value)](SingleObserver<T> observer) { observer.success(value); });
    }
    static Single error(platform::Error failure) {
        return create([failure = std::move(failure)](SingleObserver<T> observer) {
            observer.failure(failure);
        });
    }
    /// `work` runs on the subscribing thread; it may keep the observer and complete
    /// later from any thread. An exception thrown by `work` fails the result (unless it
    /// has completed already), so faulty work cannot take its thread down.
    static Single create(Work work) { return Single(std::move(work)); }

    void subscribe(std::function<void(SingleEvent<T>)> observer) const {
        SingleObserver<T> completion(std::move(observer));
        try {
            m_work(completion);
        } catch (const platform::Error &error) {
            completion.failure(error);
        } catch (const std::exception &exception) {
            completion.failure(
                platform::Error(ExceptionErrorDomain, 0,
                                {{platform::NSLocalizedDescriptionKey, exception.what()}}));
        }
    }

private:
    explicit Single(Work work) : m_work(std::move(work)) {}
    Work m_work;
};

} // namespace platform::reactive
