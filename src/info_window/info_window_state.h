#pragma once

#include "app/elm_architecture_runtime.h"
#include "info_window/path_state.h"
#include "utilities/path.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/// An info window's state: its files, one PathState per file in the same order, the
/// file shown, the window's modified mark and which comment the comment field shows.
/// `files` and `states` have the same length, at least one, and `currentIndex` indexes
/// both. Successive values share the PathState objects.
struct InfoWindowState final : State {
    InfoWindowState(std::vector<Path> windowFiles,
                    std::vector<std::shared_ptr<PathState>> fileStates, std::size_t shownIndex,
                    bool modified, bool customComment)
        : files(std::move(windowFiles)), states(std::move(fileStates)), currentIndex(shownIndex),
          dirty(modified), showCustomComment(customComment) {}

    std::vector<Path> files;
    std::vector<std::shared_ptr<PathState>> states;
    std::size_t currentIndex;
    /// Whether the shown file has edits not applied (its `changed`), taken again after
    /// every edit, file switch, removal and refresh; Apply and Revert show while set.
    bool dirty;
    /// The comment field shows the attached comment (true) or the Finder comment.
    bool showCustomComment;

    const Path &currentFile() const { return files[currentIndex]; }
    PathState &currentState() const { return *states[currentIndex]; }
};

/// "files=[a, b] current-index=1 dirty=false show-custom-comment=false", for log texts.
std::string description(const InfoWindowState &state);
