#pragma once

// The dates of an item itself, as the kernel keeps them (a final link is not followed).

#include "platform/date.h"

#include <optional>
#include <string>

namespace platform {

/// Why setItemTimes did not store a date it was given; 0 when it stored it or was not
/// asked to.
struct ItemTimesRefusal {
    /// EOVERFLOW for a date outside the kernel's 64-bit seconds (not written); ERANGE
    /// for one the file system could not hold (written, then put back).
    int accessed = 0;
    int modified = 0;
};

/// Sets the access and modification dates of the item at `path` to the nanosecond; an
/// absent date is left as the item has it. Each date is read back: precision the file
/// system never keeps is lost as `touch` loses it (isKeptAsAsked), but a date it clamped
/// to its range (ext4 keeps none before 1901-12-13, nor after 2038 in 128-byte inodes)
/// gets back the date the item had, since a clamped date must neither pass for a success
/// nor replace the old one. Throws a POSIX platform::Error with the errno of the calls.
ItemTimesRefusal setItemTimes(const std::string &path, std::optional<Date> accessed,
                              std::optional<Date> modified);

/// Whether `stored`, read back after `asked` was written, is `asked` cut to the file
/// system's precision: finer than a second either way, or earlier by less than two
/// seconds (FAT's modification date) on an even second, or by less than a day (FAT's
/// access date, midnight in the volume's time zone) on a whole minute. A date clamped to
/// the range is none of these: years away, later than asked, or on no such step (ext4's
/// last 32-bit second, 2038-01-19 03:14:07).
bool isKeptAsAsked(Date asked, Date stored);

/// The item's birth time; absent where the file system keeps none. Throws a POSIX
/// platform::Error when the item's status cannot be read.
std::optional<Date> birthTime(const std::string &path);

} // namespace platform
