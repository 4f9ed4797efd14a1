#pragma once

// The names of user and group ids, as an item's owner and group show them. Each id is
// looked up once and kept until the account file it comes from changes, which is
// looked at no more than once a second: an info window on a thousand files of one
// owner asks the same question a thousand times.

#include <cstdint>
#include <string>

namespace platform {

/// The account name of `uid`, else its number as text. Thread-safe.
std::string userName(std::uint32_t uid);
/// The group name of `gid`, else its number as text. Thread-safe.
std::string groupName(std::uint32_t gid);

} // namespace platform
