#pragma once

// The kernel's table of the mounts the process sees, one line a mount, in mount order.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// The mount table of the calling process.
inline constexpr const char *processMountTable = "/proc/self/mountinfo";

struct Mount {
    /// "major:minor" of the mounted file system; shared by every mount of it.
    std::string device;
    /// The folder of the file system shown here: "/" unless a bind mount shows a part.
    std::string root;
    std::string mountPoint;
    /// "ext4", "tmpfs", "fuse.sshfs" and the like.
    std::string type;
    std::string source;
    /// The mount's options and then its file system's, comma-separated as the table
    /// writes them ("rw,relatime,x-gvfs-show").
    std::string options;
};

/// A count that grows whenever the process's mount table has changed since the last
/// look: what was found from the table under one count still holds while it stays.
uint64_t processMountTableGeneration();

/// The file systems table of the system.
inline constexpr const char *systemFileSystemsTable = "/etc/fstab";

/// The mounts of a mountinfo file, earlier ones first, with the kernel's "\ooo" escapes
/// decoded; lines that do not describe a mount are skipped, and a file that cannot be
/// read gives none.
std::vector<Mount> readMountTable(const std::string &mountInfoFile);

/// The entries of an fstab file, in order, with its "\ooo" escapes decoded: the source,
/// mount point, type and options of each (no device nor root); comments, blank lines and
/// lines of fewer than four fields are skipped, and a file that cannot be read gives none.
std::vector<Mount> readFileSystemsTable(const std::string &fstabFile);

/// Whether the comma-separated `options` hold `option` whole.
bool hasMountOption(const std::string &options, const std::string &option);

/// Whether `path` is `folder` or lies inside it, comparing whole names of absolute paths
/// as text: "/media" holds "/media/disk" but not "/media2".
bool isWithinFolder(const std::string &folder, const std::string &path);

} // namespace platform
