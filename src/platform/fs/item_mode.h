#pragma once

// Access rights of an item by path, a final symbolic link not followed: Linux keeps no
// rights of a link itself, and chmod would change its target's.

#include <cstdint>
#include <string>

namespace platform {

/// Sets the bits of `changed` in the item's mode (st_mode & 07777) to those of `mode`,
/// keeping the other bits. A link takes only the mode it already has: any other throws
/// ENOTSUP. Throws the POSIX platform::Error of lstat or chmod, EINVAL for a NUL in
/// `path`.
void setModeBits(const std::string &path, std::uint32_t mode, std::uint32_t changed);

} // namespace platform
