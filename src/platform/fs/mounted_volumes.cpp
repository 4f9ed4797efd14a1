/*
 * Turns the mount table into the list of volumes to show, in one pass that keeps the table's
 * order. The visible places and the options from the file systems table are gathered first, then
 * each row goes through the filters, and a row that passes gets its name and icon. The overload
 * without arguments only supplies the system's own paths, so both share one set of rules. The
 * devices already listed are the state carried from row to row.
 */
#include "platform/fs/mounted_volumes.h"

#include "platform/accounts/user_folders.h"
#include "platform/diagnostics/log.h"
#include "platform/error.h"
#include "platform/fs/file_manager.h"
#include "platform/fs/mount_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

namespace platform {
namespace {

constexpr std::string_view pseudoFileSystems[] = {
    "proc",       "sysfs",       "tmpfs",   "devtmpfs", "devpts",          "debugfs",    "tracefs",
    "securityfs", "pstore",      "bpf",     "autofs",   "mqueue",          "hugetlbfs",  "fusectl",
    "configfs",   "binfmt_misc", "overlay", "squashfs", "fuse.gvfsd-fuse", "fuse.portal"};

constexpr std::string_view networkFileSystems[] = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "afs", "ceph", "davfs", "fuse.sshfs", "fuse.rclone"};

// Compares whole strings: "fuse.sshfs" is found in the network list, while a bare "fuse" is in
// neither list.
template <size_t N> bool isOneOf(const std::string &type, const std::string_view (&types)[N]) {
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

bool isPseudoFileSystem(const std::string &type) {
    // The prefix covers both "cgroup" and "cgroup2".
    return type.starts_with("cgroup") || isOneOf(type, pseudoFileSystems);
}

// Why the user cannot list and enter the mount point; 0 when they can. A stale share
// answers ENOTCONN or EIO, another user's FUSE mount EACCES.
int entryFailure(const std::string &mountPoint) {
    struct stat status {};
    if (::stat(mountPoint.c_str(), &status) != 0)
        return errno;
    if (!S_ISDIR(status.st_mode))
        return ENOTDIR;
    // Listing a folder needs read permission and entering it needs execute; access() tests both
    // for the real user id.
    if (::access(mountPoint.c_str(), R_OK | X_OK) != 0)
        return errno;
    return 0;
}

bool canEnter(const std::string &mountPoint) {
    const int failure = entryFailure(mountPoint);
    if (failure != 0)
        QLOG_DEBUG("leaving out a mount the user cannot enter. path=[{}] error=[{}]", mountPoint,
                   posixErrorText(failure));
    return failure == 0;
}

Image iconOf(const Mount &mount, const std::vector<std::string> &removablePlaces) {
    // The type is tested before the place, so an sshfs mount under /media gets the remote icon,
    // not the removable one.
    if (isOneOf(mount.type, networkFileSystems))
        return Image("folder-remote", "network-workgroup", Image::Fallback::Folder);
    for (const std::string &place : removablePlaces)
        if (isWithinFolder(place, mount.mountPoint))
            return Image("drive-removable-media", "drive-harddisk", Image::Fallback::Folder);
    return Image("drive-harddisk", "folder", Image::Fallback::Folder);
}

// A mount in the home folder, not in a hidden folder of it (".cache/doc" is the desktop's).
bool isShownInHome(const std::string &home, const std::string &mountPoint) {
    // A home of "/" would take in every mount, and a home folder that is itself a mount point is
    // not a volume inside the home.
    if (home.empty() || home == "/" || mountPoint == home || !isWithinFolder(home, mountPoint))
        return false;
    // The search starts where the home path ends, so a hidden folder in the home path itself does
    // not count: with home "/home/.u", "/home/.u/disk" is shown and "/home/.u/.cache/doc" is not.
    return mountPoint.find("/.", home.size()) == std::string::npos;
}

} // namespace

std::vector<MountedVolume> mountedVolumes() {
    const auto home = user_folders::homeDirectory();
    // Without a home folder the empty string goes in, which isShownInHome() answers with false for
    // every mount.
    return mountedVolumes({processMountTable, systemFileSystemsTable, "/dev/disk/by-label", "/",
                           home ? home->string() : std::string()});
}

std::vector<MountedVolume> mountedVolumes(const VolumeSources &sources) {
    const std::string &mountInfoFile = sources.mountInfoFile;
    const std::filesystem::path root(sources.placesRoot);
    // Where udisks mounts disks as they are plugged in, and where people mount by hand.
    const std::vector<std::string> removablePlaces = {(root / "media").string(),
                                                      (root / "run" / "media").string()};
    const std::string manualPlace = (root / "mnt").string();

    const auto inVisiblePlace = [&](const std::string &mountPoint) {
        // A folder counts as within itself, so a disk mounted directly on /mnt shows as well as
        // one on /mnt/disk.
        return mountPoint == "/" || isWithinFolder(manualPlace, mountPoint) ||
               isShownInHome(sources.homeFolder, mountPoint) ||
               std::any_of(
                   removablePlaces.begin(), removablePlaces.end(),
                   [&](const std::string &place) { return isWithinFolder(place, mountPoint); });
    };
    // The marks are options of the mount, or of its entry in the file systems table.
    std::map<std::string, std::string> tableOptions;
    // The leading comma lets the text be appended to the mount's own options: "rw" and an entry of
    // "noauto,x-gvfs-show" give "rw,noauto,x-gvfs-show". Several entries for one mount point add
    // up.
    for (const Mount &entry : readFileSystemsTable(sources.fileSystemsTable))
        tableOptions[entry.mountPoint] += ',' + entry.options;
    const auto isShown = [&](const Mount &mount) {
        const auto entry = tableOptions.find(mount.mountPoint);
        const std::string options =
            mount.options + (entry == tableOptions.end() ? std::string() : entry->second);
        // Hiding is tested first, so it wins over "x-gvfs-show" and over a visible place.
        if (hasMountOption(options, "x-gvfs-hide"))
            return false;
        return hasMountOption(options, "x-gvfs-show") || inVisiblePlace(mount.mountPoint);
    };

    std::vector<MountedVolume> volumes;
    std::set<std::string> listedDevices;
    for (const Mount &mount : readMountTable(mountInfoFile)) {
        // canEnter() comes last because it touches the mounted file system, which can stall on a
        // dead share, and logs a refusal; rows dropped by the earlier tests cost neither.
        if (isPseudoFileSystem(mount.type) || !isShown(mount) ||
            listedDevices.count(mount.device) || !canEnter(mount.mountPoint))
            continue;
        // Recorded only once a mount is accepted: if the first mount of a device is hidden or
        // cannot be entered, a later mount of the same device can still stand for it.
        listedDevices.insert(mount.device);
        volumes.push_back(
            {mount.mountPoint,
             file_manager::volumeName(mount.mountPoint, mountInfoFile, sources.labelFolder)
                 .value_or("/"),
             iconOf(mount, removablePlaces)});
    }
    return volumes;
}

} // namespace platform
