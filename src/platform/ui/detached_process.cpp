#include "platform/ui/detached_process.h"

#include "platform/diagnostics/log.h"
#include "platform/error.h"
#include "platform/fs/file_descriptor.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/close_range.h>

#include <string_view>

namespace platform {

namespace {

bool isExecutableFile(const std::string &file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(file.c_str(), X_OK) == 0;
}

// Runs in the forked child of a threaded process, so only async-signal-safe calls: the
// intermediate child starts a session and forks the program, then exits at once, so the
// program is adopted by init and never left a zombie of ours. A failed exec sends its
// errno through `report`, which the exec closes on success.
[[noreturn]] void runChild(const char *program, char *const *argv, int report) {
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild != 0)
        ::_exit(grandchild < 0 ? EXIT_FAILURE : EXIT_SUCCESS);
    // Descriptors this process opened without close-on-exec are no business of the program.
    ::close_range(3U, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execve(program, argv, environ);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
    ::_exit(127);
}

} // namespace

std::optional<std::string> findProgram(const std::string &name) {
    if (name.empty())
        return std::nullopt;
    if (name.find('/') != std::string::npos)
        return isExecutableFile(name) ? std::optional(name) : std::nullopt;
    const char *searchPath = std::getenv("PATH");
    std::string_view folders = searchPath ? searchPath : "";
    while (!folders.empty()) {
        const auto colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        folders.remove_prefix(colon == std::string_view::npos ? folders.size() : colon + 1);
        // An empty entry would mean the current folder, which is never a place to look.
        if (folder.empty())
            continue;
        std::string candidate = std::string(folder) + "/" + name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

bool startDetached(const std::string &program, const std::vector<std::string> &arguments) {
    // Everything the child touches is made before the fork.
    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        const int error = errno;
        QLOG_ERROR("could not start {}: {}", program, posixErrorText(error));
        return false;
    }
    FileDescriptor reportReader(report[0]);
    FileDescriptor reportWriter(report[1]);
    const pid_t child = ::fork();
    if (child == 0)
        runChild(program.c_str(), argv.data(), reportWriter.get());
    // Closed once: Linux releases the descriptor even when close reports EINTR, so a
    // retry could close one another thread has just been given.
    reportWriter.close();
    if (child < 0) {
        const int error = errno;
        QLOG_ERROR("could not start {}: {}", program, posixErrorText(error));
        return false;
    }

    int status = 0;
    while (::waitpid(child, &status, 0) == -1 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t received = 0;
    do {
        received = ::read(reportReader.get(), &execError, sizeof execError);
    } while (received == -1 && errno == EINTR);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != EXIT_SUCCESS) {
        QLOG_ERROR("could not start {}: the launching process failed", program);
        return false;
    }
    if (received == static_cast<ssize_t>(sizeof execError)) {
        QLOG_ERROR("could not start {}: {}", program, posixErrorText(execError));
        return false;
    }
    return true;
}

} // namespace platform
