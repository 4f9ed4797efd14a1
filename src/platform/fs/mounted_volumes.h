#pragma once

// The mounted volumes a user would look for, as the desktop's file manager shows them:
// the root file system, what is mounted in the places where disks and shares are put
// (/media, /run/media, /mnt) or in the home folder (an sshfs or other FUSE mount), and
// any mount marked "x-gvfs-show"; "x-gvfs-hide" hides one. Taken from the mount table,
// with the marks of the file systems table too.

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

/// Where the volumes are read from; a seam for tests.
struct VolumeSources {
    std::string mountInfoFile;
    std::string fileSystemsTable;
    std::string labelFolder;
    /// The folder that holds media, run/media and mnt: "/" but in tests.
    std::string placesRoot;
    /// The user's home folder; empty for none.
    std::string homeFolder;
};

/// The volumes in mount-table order. Left out: pseudo and system file systems (proc,
/// tmpfs, cgroups, overlays, snaps, the desktop's own FUSE mounts and the like), mounts
/// in a hidden folder of the home folder, later mounts of a file system already listed
/// (bind mounts), mount points that are no folder, and those the user cannot examine or
/// enter: another user's FUSE mount or a stale network share is skipped, never an end
/// of the list.
std::vector<MountedVolume> mountedVolumes();
std::vector<MountedVolume> mountedVolumes(const VolumeSources &sources);

} // namespace platform
