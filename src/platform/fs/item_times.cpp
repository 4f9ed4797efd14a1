/*
 * Dates go to the kernel through utimensat and come back through statx, neither following a final
 * link. Both dates are converted before the item is touched, so one out of range changes nothing.
 * The stored dates are then read back and compared.
 */
#include "platform/fs/item_times.h"

#include "platform/error.h"
#include "platform/fs/statx_date.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <limits>

namespace platform {

namespace {

timespec timespecOf(Date date) {
    const SecondsAndNanoseconds parts = secondsAndNanoseconds(date);
    if (parts.seconds < std::numeric_limits<time_t>::min() ||
        parts.seconds > std::numeric_limits<time_t>::max())
        throw Error::posix(EOVERFLOW);
    return timespec{static_cast<time_t>(parts.seconds), parts.nanoseconds};
}

struct statx statusOf(const std::string &path, unsigned int mask) {
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, mask, &status) < 0)
        throw Error::posix(errno);
    return status;
}

} // namespace

void setItemTimes(const std::string &path, Date accessed, Date modified) {
    const timespec times[2] = {timespecOf(accessed), timespecOf(modified)};
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) < 0)
        throw Error::posix(errno);
    const struct statx stored = statusOf(path, STATX_ATIME | STATX_MTIME);
    // The write has already happened here: a throw leaves the item with the dates the file system
    // kept.
    if (dateOf(stored.stx_atime) != accessed || dateOf(stored.stx_mtime) != modified)
        throw Error::posix(ERANGE);
}

std::optional<Date> birthTime(const std::string &path) {
    const struct statx status = statusOf(path, STATX_BTIME);
    // statx succeeds without a birth time too; the returned mask tells whether stx_btime was
    // filled in.
    if (!(status.stx_mask & STATX_BTIME))
        return std::nullopt;
    return dateOf(status.stx_btime);
}

} // namespace platform
