#pragma once

// Access rights of an item by path, a final symbolic link not followed: Linux keeps no
// rights of a link itself, and chmod would change its target's.

#include <cstdint>
#include <string>

namespace platform {

/// Sets the bits of `changed` in the item's mode (st_mode & 07777) to those of `mode`,
/// keeping the other bits. A link takes only the mode it already has: any other throws
/// ENOTSUP. The item is held open from the check to the change, so a name swapped for
/// a link meanwhile changes nothing else. Throws the POSIX platform::Error of the open or
/// chmod, EINVAL for a NUL in `path`.
void setModeBits(const std::string &path, std::uint32_t mode, std::uint32_t changed);

} // namespace platform
