#include "platform/fs/item_mode.h"

#include "platform/error.h"
#include "platform/fs/file_descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace platform {

void setModeBits(const std::string &path, std::uint32_t mode, std::uint32_t changed) {
    // A NUL would make the calls act on a shorter path than the one given.
    if (path.find('\0') != std::string::npos)
        throw Error::posix(EINVAL);
    // The item checked is the item changed: held open, and a link itself, never what it
    // leads to, even when the name is swapped for a link in between.
    FileDescriptor item(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (item.get() < 0)
        throw Error::posix(errno);
    struct stat status {};
    if (::fstat(item.get(), &status) < 0)
        throw Error::posix(errno);
    const mode_t current = status.st_mode & 07777;
    const mode_t wanted = (current & ~changed) | (mode & changed & 07777);
    if (S_ISLNK(status.st_mode)) {
        if (wanted != current)
            throw Error::posix(ENOTSUP);
        return;
    }
    // fchmod refuses an O_PATH descriptor; its /proc name reaches the very item it holds,
    // without opening it (which could block on a pipe or need a read right).
    const std::string held = "/proc/self/fd/" + std::to_string(item.get());
    if (::chmod(held.c_str(), wanted) < 0)
        throw Error::posix(errno);
}

} // namespace platform
