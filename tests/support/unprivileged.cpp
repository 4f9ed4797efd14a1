/*
 * Runs a callable in a forked child that first gives up root rights, and turns the child's exit
 * status into the caller's result, with 255 kept apart as the mark of failure.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {
constexpr int droppedRightsFailed = 255;
constexpr uid_t nobody = 65534;
} // namespace

int runUnprivileged(const std::function<int()> &body) {
    pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // The groups go before the user, since after setuid the process may no longer change them.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(droppedRightsFailed);
        int result = droppedRightsFailed;
        try {
            result = body() & 0x7f;
        } catch (...) {
        }
        _exit(result);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) == droppedRightsFailed)
        return -1;
    return WEXITSTATUS(status);
}
