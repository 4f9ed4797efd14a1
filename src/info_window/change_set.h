#pragma once

// The writes of an apply, apart from the state that made them, so that they can run on
// any thread after the window has moved on.

#include "info_window/info_window_commands.h"
#include "models/file_permissions.h"
#include "utilities/attribute_views.h"
#include "utilities/path.h"

#include <optional>
#include <string>
#include <vector>

/// The values an apply writes, copied when its change set is made. A value the user did
/// not edit is absent and stays as the disk holds it when the writes run.
struct ChangeSetEdits {
    using Date = FileAttributeView::Date;

    std::optional<Date> created;
    std::optional<Date> modified;
    std::optional<Date> accessed;
    std::optional<bool> isInvisible;
    std::optional<FilePermissions> access;
    /// Handed to the write of the rights, which does not change them.
    std::string owner;
    std::string group;
    /// An empty comment removes the file's comment.
    std::optional<std::string> finderComment;
    /// A name edited away is empty and refused.
    std::optional<std::string> newName;
    /// The edited values no write stores, as alerts name them ("the locked flag").
    std::vector<std::string> unwritten;
};

/// Writes `edits` to `file` on its own file system: dates and hidden flag, access
/// rights, Finder comment (before the rights when they take the owner's write access
/// away), then the rename. Each failed step is logged and the next one still runs. The
/// result names every edited value that did not reach the disk, and none that did.
ChangeSetResult applyEdits(const ChangeSetEdits &edits, const Path &file);
