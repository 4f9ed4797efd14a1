/*
 * Builds one item's attribute record from a single no-follow statx, then adds account names, the
 * immutable flag and the Finder codes. The same statx result decides whether the item may be
 * opened to read its flags. Once statx has succeeded, a failed flag or Finder lookup leaves false
 * or 0 rather than making the record absent.
 */
#include "platform/fs/file_attributes.h"

#include "platform/accounts/account_names.h"
#include "platform/fs/extended_attributes.h"
#include "platform/fs/file_descriptor.h"
#include "platform/fs/finder_info.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The statx attribute where the file system reports it; otherwise the flag word of
// an opened file or folder. Other kinds are never opened: a device could react to it.
bool isImmutable(const std::string &path, const struct statx &status) {
    // A clear bit means "not immutable" only when the mask covers it; otherwise it means unknown.
    if (status.stx_attributes_mask & STATX_ATTR_IMMUTABLE)
        return (status.stx_attributes & STATX_ATTR_IMMUTABLE) != 0;
    if (!S_ISREG(status.stx_mode) && !S_ISDIR(status.stx_mode))
        return false;
    // The item may be replaced after statx: O_NOFOLLOW refuses a link put there, and O_NONBLOCK
    // keeps a pipe from stalling the open.
    const FileDescriptor item(
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (item.get() < 0)
        return false;
    int flags = 0;
    return ::ioctl(item.get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) != 0;
}

} // namespace

std::optional<FileAttributes> attributesOfItem(const std::string &path) {
    struct statx status {};
    // c_str() would stop at a NUL and describe another item.
    if (path.empty() || path.find('\0') != std::string::npos ||
        ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
                STATX_BASIC_STATS, &status) != 0)
        return std::nullopt;

    FileAttributes attributes;
    attributes.ownerAccountName = userName(status.stx_uid);
    attributes.groupOwnerAccountName = groupName(status.stx_gid);
    // Drops the file type and keeps the set-id and sticky bits: 0104755 gives 04755.
    attributes.posixPermissions = status.stx_mode & 07777;
    attributes.isImmutable = isImmutable(path, status);
    if (const auto info = extended_attributes::value(path, finder_info::attributeName,
                                                     extended_attributes::FinalLink::notFollowed)) {
        attributes.hfsTypeCode = finder_info::typeCode(*info).value_or(0);
        attributes.hfsCreatorCode = finder_info::creatorCode(*info).value_or(0);
        attributes.extensionHidden =
            finder_info::hasFlag(*info, finder_info::hasHiddenExtensionFlag);
    }
    return attributes;
}

} // namespace platform
