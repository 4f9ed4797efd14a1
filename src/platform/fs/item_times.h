#pragma once

// The dates of an item itself, as the kernel keeps them (a final link is not followed).

#include "platform/date.h"

#include <optional>
#include <string>

namespace platform {

/// Sets the access and modification dates of the item at `path` to the nanosecond, then
/// reads them back. Throws a POSIX platform::Error: the errno of the calls, EOVERFLOW
/// for a date outside the kernel's 64-bit seconds, ERANGE when the file system kept
/// other dates than those asked (ext4 clamps dates before 1901-12-13, a coarse clock
/// rounds), since such a write must not pass for a success.
void setItemTimes(const std::string &path, Date accessed, Date modified);

/// The item's birth time; absent where the file system keeps none. Throws a POSIX
/// platform::Error when the item's status cannot be read.
std::optional<Date> birthTime(const std::string &path);

} // namespace platform
