#pragma once

// The commands the info window's update hands to its command runner.

#include "app/elm_architecture_runtime.h"
#include "info_window/info_window_types.h"
#include "utilities/attribute_views.h"
#include "utilities/path.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ShowFinderInfo final : Cmd {
    explicit ShowFinderInfo(Path target) : file(std::move(target)) {}
    Path file;
};

struct OpenFile final : Cmd {
    OpenFile(Path target, std::optional<std::string> application)
        : file(std::move(target)), alternateApplication(std::move(application)) {}
    Path file;
    std::optional<std::string> alternateApplication;
};

struct RevealInFinder final : Cmd {
    explicit RevealInFinder(Path target) : file(std::move(target)) {}
    Path file;
};

/// Closes the window; `farewell`, when given, is then shown in an alert of its own.
struct CloseWindow final : Cmd {
    explicit CloseWindow(std::optional<std::string> text = std::nullopt)
        : farewell(std::move(text)) {}
    std::optional<std::string> farewell;
};
struct PickLocationForCopy final : Cmd {};

/// Ask where to move `source`.
struct PickLocationForMove final : Cmd {
    explicit PickLocationForMove(Path moved) : source(std::move(moved)) {}
    Path source;
};

// A failure that names this command shows the fixed CopyFailed alert, whatever text came with it.
// MoveFile has its own fixed alert in the same way.
struct CopyFile final : Cmd {
    CopyFile(Path from, Path to) : source(std::move(from)), destination(std::move(to)) {}
    Path source;
    Path destination;
};

struct MoveFile final : Cmd {
    MoveFile(Path from, Path to) : source(std::move(from)), destination(std::move(to)) {}
    Path source;
    Path destination;
};

// Unlike a failed copy or move, a failed recycle shows the text that came with the error, and no
// alert when there is none.
struct RecycleItem final : Cmd {
    explicit RecycleItem(Path target) : item(std::move(target)) {}
    Path item;
};

struct DisplayError final : Cmd {
    explicit DisplayError(ErrorMessage text) : message(std::move(text)) {}
    ErrorMessage message;
};

/// What a change set did to its file: the new path when it renamed the file, and what
/// of the user's edits did not reach the disk, for the apply's alert.
struct ChangeSetResult {
    std::optional<Path> newPath;
    /// One sentence per failed write of edited values: what was not written and why.
    std::vector<std::string> failures;
    /// The edited values the program never writes, as "the locked flag".
    std::vector<std::string> unwritten;
};

/// Writes the edits of `item`.
struct ApplyChanges final : Cmd {
    using ChangeSet = std::function<ChangeSetResult(const Path &)>;
    ApplyChanges(Path target, ChangeSet changes)
        : item(std::move(target)), changeset(std::move(changes)) {}
    Path item;
    ChangeSet changeset;
};

/// Writes the edits of several files, each with its own change set, in order.
struct ApplyAllChanges final : Cmd {
    // Path and change set are taken from the same index of the window's lists, so they must stay
    // paired.
    struct Change {
        Path item;
        ApplyChanges::ChangeSet changeset;
    };
    explicit ApplyAllChanges(std::vector<Change> edited) : changes(std::move(edited)) {}
    std::vector<Change> changes;
};

// `initial` is the date tracker's value at that moment, unsaved edits included, or the present
// when it has none.
struct ShowDatePickerSheet final : Cmd {
    ShowDatePickerSheet(TimestampType type, FileAttributeView::Date initial)
        : timestampType(type), initialValue(initial) {}
    TimestampType timestampType;
    FileAttributeView::Date initialValue;
};

struct ShowDateAdjusterSheet final : Cmd {
    ShowDateAdjusterSheet(TimestampType type, FileAttributeView::Date initial)
        : timestampType(type), initialValue(initial) {}
    TimestampType timestampType;
    FileAttributeView::Date initialValue;
};
