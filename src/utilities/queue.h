#pragma once

#include <cstddef>
#include <optional>
#include <vector>

/// A first-in-first-out queue. Taking a value empties its slot and advances `head`;
/// the taken slots are dropped only now and then, so a dequeue rarely moves values.
/// Not thread-safe.
template <class A> class Queue {
public:
    bool isEmpty() const { return m_array.size() == m_head; }
    std::size_t count() const { return m_array.size() - m_head; }

    void enqueue(A value) { m_array.emplace_back(std::move(value)); }

    /// The first value, or nothing when the queue is empty.
    std::optional<A> dequeue() {
        if (m_head >= m_array.size() || !m_array[m_head])
            return std::nullopt;
        std::optional<A> value = std::move(m_array[m_head]);
        m_array[m_head].reset();
        ++m_head;
        // Compact once more than a quarter of more than 50 slots has been taken.
        const std::size_t slots = m_array.size();
        if (slots > 50 && static_cast<double>(m_head) / static_cast<double>(slots) > 0.25) {
            m_array.erase(m_array.begin(), m_array.begin() + static_cast<std::ptrdiff_t>(m_head));
            m_head = 0;
        }
        return value;
    }

    /// The first value, left in the queue; nothing when the queue is empty.
    std::optional<A> front() const {
        if (isEmpty())
            return std::nullopt;
        return m_array[m_head];
    }

    /// The slots, taken ones (before `head()`) included.
    const std::vector<std::optional<A>> &array() const { return m_array; }
    /// Index of the first slot not yet taken.
    std::size_t head() const { return m_head; }

private:
    std::vector<std::optional<A>> m_array;
    std::size_t m_head = 0;
};
