#pragma once

// The list window's own commands: adding chosen files, adding the contents of chosen
// folders, and removing rows, their files moved to the Trash or not. The container runs
// them off the main thread; they answer by firing events on it.

#include "list_window/list_window_state.h"
#include "utilities/path.h"

#include <memory>
#include <vector>

/// Adds the files and folders chosen in an open panel.
struct SelectItemsToAdd final : platform::StoreCommand<ListWindowState> {
    void run(const ListWindowState &state,
             const std::shared_ptr<ListWindowStore> &container) const override;
};

/// Adds the entries of the folders chosen in an open panel, not the folders.
struct SelectContainersToAdd final : platform::StoreCommand<ListWindowState> {
    void run(const ListWindowState &state,
             const std::shared_ptr<ListWindowStore> &container) const override;
};

/// Removes the rows of `selection`, after moving their files to the Trash when `trash`.
/// The selection is taken when the command is fired, on the main thread: read when it
/// runs, a click in between would remove, or trash, another file.
struct RemoveSelectedItems final : platform::StoreCommand<ListWindowState> {
    RemoveSelectedItems(bool moveToTrash, std::vector<Path> selected)
        : trash(moveToTrash), selection(std::move(selected)) {}

    void run(const ListWindowState &state,
             const std::shared_ptr<ListWindowStore> &container) const override;

    bool trash;
    std::vector<Path> selection;
};
