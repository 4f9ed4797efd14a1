#pragma once

// What an item of the folder-shortcut menu stands for, kept as its action's data.

#include "utilities/path.h"

#include <QMetaType>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QAction;

/// Fixed paths; paths computed when the item is chosen; or a folder, which stands for
/// its direct contents as they are when it is chosen.
struct FolderShortcutTarget {
    std::variant<std::vector<Path>, std::function<std::vector<Path>()>, Path> value;
};
Q_DECLARE_METATYPE(FolderShortcutTarget)

/// The paths `target` stands for now; a folder that has gone or cannot be listed
/// stands for none. Main thread, as a chosen item's action runs there.
std::vector<Path> pathsWhenChosen(const FolderShortcutTarget &target);

/// The paths of a chosen item; absent when its data is no FolderShortcutTarget.
std::optional<std::vector<Path>> pathsOfChosenItem(const QAction &item);
