#pragma once

// Renaming that never replaces what is already at the new name, on file systems that
// cannot be asked for it too.

namespace platform {

/// Renames `fromName` in `fromDir` to `toName` in `toDir`; EEXIST when that name is
/// taken, and the item there stays. Some file systems (FUSE, network mounts) refuse
/// RENAME_NOREPLACE with EINVAL: then anything but a folder gets the new name as a hard
/// link before the old one goes, and a folder (or an item where hard links are refused)
/// is renamed right after the name is found free. Throws a POSIX platform::Error with
/// the errno of the step that failed.
void renameNoReplace(int fromDir, const char *fromName, int toDir, const char *toName);

} // namespace platform
