#include "platform/fs/item_mode.h"

#include "platform/error.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform {

void setModeBits(const std::string &path, std::uint32_t mode, std::uint32_t changed) {
    // A NUL would make the calls act on a shorter path than the one given.
    if (path.find('\0') != std::string::npos)
        throw Error::posix(EINVAL);
    struct stat status {};
    if (::lstat(path.c_str(), &status) < 0)
        throw Error::posix(errno);
    const mode_t current = status.st_mode & 07777;
    const mode_t wanted = (current & ~changed) | (mode & changed & 07777);
    if (S_ISLNK(status.st_mode)) {
        if (wanted != current)
            throw Error::posix(ENOTSUP);
        return;
    }
    if (::chmod(path.c_str(), wanted) < 0)
        throw Error::posix(errno);
}

} // namespace platform
