#pragma once

#include <functional>
#include <optional>
#include <utility>

namespace platform::reactive {

/// Passes a value on unless `equal` finds it the same as the value passed before it; the
/// first value always passes. Not synchronised: feed it from one thread.
template <class T> class DistinctUntilChanged {
public:
    using Observer = std::function<void(const T &)>;
    using Comparer = std::function<bool(const T &, const T &)>;

    explicit DistinctUntilChanged(Observer downstream, Comparer equal = std::equal_to<T>())
        : m_downstream(std::move(downstream)), m_equal(std::move(equal)) {}

    void accept(const T &value) {
        if (m_last && m_equal(*m_last, value))
            return;
        // Kept before delivery, so a value the downstream feeds back is compared with it.
        m_last = value;
        m_downstream(value);
    }

private:
    Observer m_downstream;
    Comparer m_equal;
    std::optional<T> m_last;
};

} // namespace platform::reactive
