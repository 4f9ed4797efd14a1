/*
 * Renames in one atomic step where the file system can refuse a taken name itself, else falls back
 * to a hard link, and last to a check followed by a plain rename.
 */
#include "platform/fs/rename_no_replace.h"

#include "platform/error.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

void renameNoReplace(int fromDir, const char *fromName, int toDir, const char *toName) {
    if (::renameat2(fromDir, fromName, toDir, toName, RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL)
        throw Error::posix(errno);
    struct stat item;
    if (::fstatat(fromDir, fromName, &item, AT_SYMLINK_NOFOLLOW) != 0)
        throw Error::posix(errno);
    if (!S_ISDIR(item.st_mode)) {
        // linkat() fails with EEXIST on a taken name, so check and creation are one step; flag 0
        // links a symlink itself, not its target.
        if (::linkat(fromDir, fromName, toDir, toName, 0) == 0) {
            if (::unlinkat(fromDir, fromName, 0) != 0) {
                // Saved first, because removing the new link again may overwrite errno.
                const int error = errno;
                ::unlinkat(toDir, toName, 0);
                throw Error::posix(error);
            }
            return;
        }
        if (errno == EEXIST)
            throw Error::posix(errno);
        // No hard links here either: on to the checked rename.
    }
    struct stat existing;
    if (::fstatat(toDir, toName, &existing, AT_SYMLINK_NOFOLLOW) == 0)
        throw Error::posix(EEXIST);
    // Only ENOENT proves the name free.
    if (errno != ENOENT)
        throw Error::posix(errno);
    if (::renameat(fromDir, fromName, toDir, toName) != 0)
        throw Error::posix(errno);
}

} // namespace platform
