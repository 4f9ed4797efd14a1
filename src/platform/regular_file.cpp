/*
 * Checks the kind of an open descriptor and drains it in pieces through a stack buffer, reporting
 * failures as errno values and leaving the descriptor open.
 */
#include "platform/regular_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

int regularFileStatus(int fd, struct stat &status) {
    if (::fstat(fd, &status) != 0)
        return errno;
    return S_ISREG(status.st_mode) ? 0 : EINVAL;
}

int readUpTo(int fd, size_t most, std::string &contents) {
    char buffer[8192];
    for (size_t filled = 0; filled < most;) {
        // Capping each request at the remainder keeps the total within `most`.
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
