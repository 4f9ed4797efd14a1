#pragma once

// The shared file manager: existence tests, creation, listing, the volume name, copy
// and move, on file-system path bytes. Stateless; every call may come from any thread.
// Failures are POSIX-domain platform::Error values carrying errno and its strerror text.

#include "platform/error.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::file_manager {

/// An item exists at `path`; a final link is followed, so a dangling link does not exist.
bool exists(const std::string &path);
/// An existing folder, or a link leading to one.
bool isDirectory(const std::string &path);

/// Creates an empty file when nothing is there yet; an existing item is left untouched.
/// Success or failure is not reported.
void createFile(const std::string &path);
/// Creates the folder and any missing parents; an existing folder is fine.
/// Throws platform::Error.
void createDirectory(const std::string &path);

/// Every name in the folder but "." and "..", as raw bytes in the file system's order.
/// Throws platform::Error when the folder cannot be opened or read.
std::vector<std::string> contentsOfDirectory(const std::string &path);

/// The label of the file system holding the item, else the base name of its mount
/// point; empty when the item cannot be examined or sits on an unlabelled root mount.
/// Found once per mount and device until the mount table changes: a label given to a
/// mounted file system shows from its next mount on.
std::optional<std::string> volumeName(const std::string &path);
/// As above with the mount table and the label folder given; a seam for tests.
std::optional<std::string> volumeName(const std::string &path, const std::string &mountInfoFile,
                                      const std::string &labelFolder);

/// Copies the item (a folder with everything in it, a link as a link) with its data
/// (holes kept), mode, owner where permitted, nanosecond times and user extended
/// attributes; hard links inside the tree stay linked. A set-id bit goes when its owner
/// or group cannot be kept. An attribute or mode the destination cannot store is a
/// logged warning, not a failure. Never replaces: an existing destination is EEXIST. The
/// copy is assembled out of sight and put in place in one step, so the destination name
/// shows either nothing or the whole copy; a failure removes everything made and never
/// touches the source, and what a killed copy left is removed by the next copy into the
/// same folder.
std::optional<Error> copyItem(const std::string &from, const std::string &to);

/// Renames the item without replacing anything (EEXIST when the destination exists).
/// Across file systems it copies as copyItem does and, once the whole copy is in place,
/// removes from the source what was copied and nothing else: a folder that gained
/// entries meanwhile stays, answered as ENOTEMPTY naming it. When the removal fails, the
/// error is answered and the copy is kept, so nothing is lost though part of the source
/// may remain.
std::optional<Error> moveItem(const std::string &from, const std::string &to);

} // namespace platform::file_manager
