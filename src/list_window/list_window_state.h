#pragma once

// What a list window's state container holds, and the events that change it.

#include "app/global_commands.h"
#include "list_window/list_window_data_source.h"
#include "platform/runtime/store.h"
#include "platform/ui/outline_view.h"
#include "utilities/path.h"

#include <QPointer>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

/// The window has loaded; fired once.
struct ListWindowLoadedEvent final : platform::StoreEvent {
    explicit ListWindowLoadedEvent(platform::OutlineView *view) : outlineView(view) {}
    QPointer<platform::OutlineView> outlineView;
};

/// One more root row for each path, in order; nothing is de-duplicated.
struct ItemsAddedEvent final : platform::StoreEvent {
    explicit ItemsAddedEvent(std::vector<Path> paths) : items(std::move(paths)) {}
    std::vector<Path> items;
};

/// The outline's selection changed to the rows of `items`.
struct ListWindowSelectionChangedEvent final : platform::StoreEvent {
    explicit ListWindowSelectionChangedEvent(std::vector<Path> paths) : items(std::move(paths)) {}
    std::vector<Path> items;
};

/// The root rows of `items` go; rows below them are not matched. Rows go the same way
/// whether or not their files went to the Trash.
struct ItemsRemovedEvent final : platform::StoreEvent {
    ItemsRemovedEvent(std::vector<Path> paths, bool trash)
        : items(std::move(paths)), moveToTrash(trash) {}
    std::vector<Path> items;
    bool moveToTrash;
};

/// Which folder rows list some of `paths` at some depth below them: a path lies under the
/// row's folder, the folder's name ending at a "/" ("/d/fold" holds nothing of
/// "/d/folder"). A removal or a move asks it of every row of a list, so each path's bytes
/// are taken once, and each row's once per question.
class HeldPathsFinder {
public:
    explicit HeldPathsFinder(const std::vector<Path> &paths);
    /// Whether the folder row `row` holds one of the paths; a file's row holds none.
    bool heldBy(const PathListItem &row) const;

private:
    std::vector<std::string> m_fsPaths;
};

/// A list window's state. Copies share the one data source, whose root rows the events
/// edit; the outline is the window's, read on the main thread only.
struct ListWindowState final : SelectableFileState {
    ListWindowState();

    QPointer<platform::OutlineView> view;
    std::shared_ptr<ListWindowDataSource2> dataSource;
    /// When the last event was applied; every event sets it.
    std::chrono::system_clock::time_point lastUpdated;

    /// Builds the rows of added or moved paths here, on the applying thread: the main
    /// thread only for its own events. ItemsMoved also rebuilds every folder row that
    /// holds a moved path, at its old place or its new one, so the row lists what its
    /// folder holds now.
    void apply(const platform::StoreEvent &event);

    /// The paths of the outline's selected rows, in row order; empty before the window
    /// has loaded. Waits for the main thread, so it must not be read there.
    std::vector<Path> selectedItems() const override;
};

using ListWindowStore = platform::Store<ListWindowState>;
