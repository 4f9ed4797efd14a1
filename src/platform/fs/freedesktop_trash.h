#pragma once

// The freedesktop.org Trash (version 1.0), written the way file managers read it: an item
// goes to a trash on the file system that holds it, its .trashinfo record is written
// first, and nothing is ever replaced (also where the file system cannot be asked for
// that, as FUSE ones cannot), nor copied from one file system to another.

#include <string>

namespace platform::freedesktop_trash {

/// Moves the item at `path` (a final link itself, never what it leads to) to the trash of
/// the file system holding it: the home trash ($XDG_DATA_HOME/Trash) when it lies there,
/// else $topdir/.Trash/$uid (only in a sticky folder that is not a link) or
/// $topdir/.Trash-$uid of the item's mount. Answers the item's new path in the trash.
/// Runs on the calling thread. Throws a POSIX platform::Error: ENOENT for a missing item,
/// EINVAL for a trash, an item in one or a folder holding one, EXDEV when no trash on the
/// item's file system can take it, else the errno of the failed step; a failure leaves
/// the item in place and no record of it behind.
std::string moveToTrash(const std::string &path);

} // namespace platform::freedesktop_trash
