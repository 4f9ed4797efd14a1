#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>

/// Runs `body` in a forked child whose soft limit of open descriptors leaves it only
/// `spare` more than it holds at the start, and answers its result (0 to 127), or -1
/// when the child could not be made or lowered, threw, or died by a signal. `body` must
/// report through its result: the child's test assertions do not reach the parent.
inline int withSpareDescriptors(rlim_t spare, const std::function<int()> &body) {
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // Descriptors are given out lowest first: the next one is the count in use.
        const int next = ::open("/", O_PATH | O_CLOEXEC);
        rlimit limit{};
        if (next < 0 || ::close(next) != 0 || ::getrlimit(RLIMIT_NOFILE, &limit) != 0)
            ::_exit(255);
        limit.rlim_cur = static_cast<rlim_t>(next) + spare;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            ::_exit(255);
        int result = 255;
        try {
            result = body() & 0x7f;
        } catch (...) {
        }
        ::_exit(result);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}
