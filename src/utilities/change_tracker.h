#pragma once

#include <optional>
#include <utility>

/// One editable attribute: its value as read from disk beside the value being edited.
/// Never copied: its holders share one tracker by reference, so each sees an edit at
/// once. Not synchronised; edits happen on the main thread.
template <typename A> class ChangeTracker {
public:
    /// Both values start as `initial`, so a new tracker is unchanged.
    explicit ChangeTracker(std::optional<A> initial)
        : originalValue(initial), value(std::move(initial)) {}
    ChangeTracker(const ChangeTracker &) = delete;
    ChangeTracker &operator=(const ChangeTracker &) = delete;

    /// Whether the two values differ: two absent values are equal, an absent and a
    /// present one differ, two present ones are compared with A's equality.
    bool changed() const { return originalValue != value; }

    const std::optional<A> originalValue;
    std::optional<A> value;
};
