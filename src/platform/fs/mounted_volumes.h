#pragma once

// The mounted volumes a user would look for: the root file system and what is mounted
// in the places where disks and shares are put (/media, /run/media, /mnt), taken from
// the mount table.

#include "platform/ui/image.h"

#include <string>
#include <vector>

namespace platform {

struct MountedVolume {
    /// The mount point, as file-system bytes.
    std::string path;
    /// The file system's label, else the mount point's name; "/" for an unlabelled root.
    std::string name;
    /// A network share, a disk under /media or /run/media (removable), or another disk.
    Image icon;
};

/// The volumes in mount-table order. Left out: pseudo and system file systems (proc,
/// tmpfs, cgroups, overlays, snaps, the desktop's own FUSE mounts and the like), later
/// mounts of a file system already listed (bind mounts), mount points that are no
/// folder, and those the user cannot examine or enter: another user's FUSE mount or a
/// stale network share is skipped, never an end of the list.
std::vector<MountedVolume> mountedVolumes();
/// As above from the given mount table and label folder, with media, run/media and mnt
/// taken under `placesRoot` rather than "/"; a seam for tests.
std::vector<MountedVolume> mountedVolumes(const std::string &mountInfoFile,
                                          const std::string &labelFolder,
                                          const std::string &placesRoot);

} // namespace platform
