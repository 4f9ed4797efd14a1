#pragma once

#include "utilities/path.h"

#include <functional>
#include <vector>

/// Asks the user for files or one folder with the open panel. Never shows anything by
/// itself off the main thread: the panel is made and begun on the main thread, and the
/// callback runs on the background pool, never on the main thread, only after a
/// confirmed choice of at least one item.
class Dialogs {
public:
    Dialogs() = delete;

    /// Hidden files are shown and several items may be chosen; the callback gets them in
    /// the panel's order. Callable from any thread.
    static void chooseFiles(bool allowDirectories, bool allowFiles,
                            std::function<void(std::vector<Path>)> callback);
    /// Hidden folders are shown; one folder is chosen. Callable from any thread.
    static void chooseDirectory(std::function<void(Path)> callback);
};
