#pragma once

// The messages and the command that windows exchange with the application-level loop.

#include "app/elm_architecture_runtime.h"
#include "platform/ui/window_controller.h"
#include "utilities/path.h"

#include <memory>
#include <vector>

/// A window has closed; `controller` is its controller, named for its identity alone and
/// never reached through: a message loop's relay keeps its latest message, and that must
/// not keep the last closed window alive.
struct WindowDidCloseMsg final : Msg {
    explicit WindowDidCloseMsg(const platform::WindowController &closed) : controller(&closed) {}

    const platform::WindowController *controller;
};

/// Gather `rootItems` in a list window.
struct ListWindowMsg final : Msg {
    ListWindowMsg(std::vector<Path> roots, bool includeRoots)
        : rootItems(std::move(roots)), includeRootItems(includeRoots) {}

    std::vector<Path> rootItems;
    bool includeRootItems;
};

/// Open a list window on `topLevelPaths`.
struct ShowListWindow final : Cmd {
    explicit ShowListWindow(std::vector<Path> paths) : topLevelPaths(std::move(paths)) {}

    std::vector<Path> topLevelPaths;
};
