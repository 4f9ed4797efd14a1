#pragma once

// The moment a statx timestamp names, as the program's dates keep it.

#include "platform/date.h"

#include <sys/stat.h>

namespace platform {

inline Date dateOf(const struct statx_timestamp &stamp) {
    return dateFromSeconds(stamp.tv_sec, stamp.tv_nsec);
}

} // namespace platform
