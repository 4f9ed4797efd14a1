/*
 * Answers everything from one open descriptor: fstat decides whether it is a regular file, then a
 * bounded loop collects its bytes. Status and contents therefore describe the same file even if
 * the path is replaced meanwhile. Failures come back as errno values beside whatever was read.
 */
#include "platform/fs/small_file.h"

#include "platform/fs/file_descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace platform {

SmallFileRead readSmallRegularFile(const std::string &path, size_t limit,
                                   SmallFileOpening opening) {
    SmallFileRead read;
    // A NUL would make the open act on a shorter path than the one given.
    if (path.find('\0') != std::string::npos) {
        read.error = EINVAL;
        return read;
    }
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (!opening.followLink)
        flags |= O_NOFOLLOW;
    if (opening.keepAccessDate)
        flags |= O_NOATIME;
    const FileDescriptor file(::open(path.c_str(), flags));
    if (file.get() < 0) {
        read.error = errno;
        return read;
    }
    if ((read.error = regularFileStatus(file.get(), read.status)) != 0)
        return read;
    // One byte past the limit tells a file that grew beyond it since its status.
    const int readError = readUpTo(file.get(), limit + 1, read.contents);
    // The size is tested before the read's own error is used, so a file known to be too big is
    // EFBIG even when reading it failed early. With a limit of 10 and a 25-byte file, 11 bytes are
    // read and then cut to 10.
    if (static_cast<std::uint64_t>(read.status.st_size) > limit || read.contents.size() > limit) {
        read.contents.resize(std::min(read.contents.size(), limit));
        read.error = EFBIG;
    } else {
        read.error = readError;
    }
    return read;
}

int regularFileStatus(int fd, struct stat &status) {
    if (::fstat(fd, &status) != 0)
        return errno;
    return S_ISREG(status.st_mode) ? 0 : EINVAL;
}

int readUpTo(int fd, size_t most, std::string &contents) {
    char buffer[8192];
    for (size_t filled = 0; filled < most;) {
        // The request shrinks near the end: with `most` at 10000, a full first read of 8192 leaves
        // 1808 to ask for.
        const ssize_t count = ::read(fd, buffer, std::min(sizeof buffer, most - filled));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (count == 0)
            break;
        contents.append(buffer, static_cast<size_t>(count));
        filled += static_cast<size_t>(count);
    }
    return 0;
}

} // namespace platform
