/*
 * Writes an item's access and modification dates in one utimensat call, reads them back through
 * statx, and puts back whichever date came back changed beyond rounding. A nanosecond field of
 * UTIME_OMIT marks, from the first conversion to the restoring write, a date to leave alone.
 * Failed system calls throw, while a date that cannot be stored is reported in the returned value.
 */
#include "platform/fs/item_times.h"

#include "platform/error.h"
#include "platform/fs/statx_date.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <limits>

namespace platform {

namespace {

constexpr timespec omitted{0, UTIME_OMIT};

// Absent for a date the kernel's seconds cannot count.
std::optional<timespec> timespecOf(Date date) {
    const SecondsAndNanoseconds parts = secondsAndNanoseconds(date);
    // Compared before the cast below, which would turn an uncountable date into some other one.
    if (parts.seconds < std::numeric_limits<time_t>::min() ||
        parts.seconds > std::numeric_limits<time_t>::max())
        return std::nullopt;
    return timespec{static_cast<time_t>(parts.seconds), parts.nanoseconds};
}

timespec timespecOf(const struct statx_timestamp &stamp) {
    return timespec{static_cast<time_t>(stamp.tv_sec), static_cast<long>(stamp.tv_nsec)};
}

struct statx statusOf(const std::string &path, unsigned int mask) {
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, mask, &status) < 0)
        throw Error::posix(errno);
    return status;
}

void setTimes(const std::string &path, const timespec (&times)[2]) {
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) < 0)
        throw Error::posix(errno);
}

// The date to ask for, or UTIME_OMIT for one not asked or not countable (then `refusal`
// says EOVERFLOW).
timespec asked(const std::optional<Date> &date, int &refusal) {
    if (!date)
        return omitted;
    if (const std::optional<timespec> stamp = timespecOf(*date))
        return *stamp;
    refusal = EOVERFLOW;
    return omitted;
}

} // namespace

ItemTimesRefusal setItemTimes(const std::string &path, std::optional<Date> accessed,
                              std::optional<Date> modified) {
    ItemTimesRefusal refusal;
    const timespec times[2] = {asked(accessed, refusal.accessed),
                               asked(modified, refusal.modified)};
    // With nothing to write the path is not touched, so even a missing item raises no error here.
    if (times[0].tv_nsec == UTIME_OMIT && times[1].tv_nsec == UTIME_OMIT)
        return refusal;
    // Has to come before the write, which overwrites the only copy of the old dates.
    const struct statx before = statusOf(path, STATX_ATIME | STATX_MTIME);
    setTimes(path, times);

    const struct statx stored = statusOf(path, STATX_ATIME | STATX_MTIME);
    timespec restored[2] = {omitted, omitted};
    // A stamp other than UTIME_OMIT means the optional held a date, so it can be dereferenced.
    if (times[0].tv_nsec != UTIME_OMIT && !isKeptAsAsked(*accessed, dateOf(stored.stx_atime))) {
        refusal.accessed = ERANGE;
        restored[0] = timespecOf(before.stx_atime);
    }
    if (times[1].tv_nsec != UTIME_OMIT && !isKeptAsAsked(*modified, dateOf(stored.stx_mtime))) {
        refusal.modified = ERANGE;
        restored[1] = timespecOf(before.stx_mtime);
    }
    if (refusal.accessed == ERANGE || refusal.modified == ERANGE)
        setTimes(path, restored);
    return refusal;
}

bool isKeptAsAsked(Date asked, Date stored) {
    using namespace std::chrono_literals;
    // Positive when the stored date is the earlier. Asked 12:00:05.7 and stored 12:00:04 gives 1.7
    // s on an even second, which passes; 03:14:08.5 stored as 03:14:07 gives 1.5 s on an odd one,
    // which does not.
    const DateDuration cut = asked - stored;
    if (cut > -DateDuration(1s) && cut < DateDuration(1s))
        return true;
    const auto onStepOf = [&stored](DateDuration step) {
        return stored.time_since_epoch() % step == DateDuration::zero();
    };
    return cut > DateDuration::zero() &&
           ((cut < DateDuration(2s) && onStepOf(DateDuration(2s))) ||
            (cut < DateDuration(24h) && onStepOf(DateDuration(1min))));
}

std::optional<Date> birthTime(const std::string &path) {
    const struct statx status = statusOf(path, STATX_BTIME);
    // Without this test, the zeroed stamp of a file system that keeps no birth time would pass for
    // a real date.
    if (!(status.stx_mask & STATX_BTIME))
        return std::nullopt;
    return dateOf(status.stx_btime);
}

} // namespace platform
