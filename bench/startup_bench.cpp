// Start-up: the time from starting the program to its menu-bar window being mapped on the
// X server, and to the "Application startup complete" log line, as the median of N runs
// (after one unmeasured run that warms the caches). Each run gets a fresh home and XDG
// folders, so logs never reach the real home.
// Usage: startup_bench PATH-TO-quorvel [--runs=N]; needs an X server in DISPLAY, e.g.
//        xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" startup_bench build/src/quorvel

#include <fmt/format.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Measures from outside the started program, through two channels: X map notifications and the
// text arriving on a pipe. main opens one Display and hands it to startOnce for each run;
// startOnce spawns the program, polls both channels in one loop, stops the program and returns a
// Run. The connection has to be listening before a child is spawned, otherwise an early map event
// would be missed. An empty optional stands for a milestone that was not seen, and it carries
// through median and shown to the printout and the exit status.
extern char **environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view startupLine = "Application startup complete";
// Bounds the watching in each run; a milestone not seen by then stays empty.
constexpr auto waitLimit = std::chrono::seconds(30);

// Times count from just before the spawn. Either field can be filled first, and an empty one means
// the watch ended without seeing that milestone.
struct Run {
    std::optional<double> mappedMs;
    std::optional<double> loggedMs;
};

class Display {
public:
    Display() : m_connection(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(m_connection))
            throw std::runtime_error("no X server in DISPLAY");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // On the root window this mask reports the mapping of its direct children, whichever
        // client created them, so events from other programs arrive too and have to be filtered by
        // process id.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        const std::string_view name = "_NET_WM_PID";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(
                m_connection,
                xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(name.size()), name.data()),
                nullptr),
            &std::free);
        m_pidAtom = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
        xcb_flush(m_connection);
    }
    ~Display() { xcb_disconnect(m_connection); }
    // The destructor disconnects, so a copy would close the same connection twice.
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    int descriptor() const { return xcb_get_file_descriptor(m_connection); }

    /// Whether a top-level window of process `pid` was mapped among the events queued.
    bool takeMappedWindowOf(pid_t pid) {
        bool mapped = false;
        // Empties the queue even after a match, so that events are freed and do not pile up for
        // the next run. Leftovers of an earlier run do no harm, as their process id differs.
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            // The top bit marks events sent by another client with SendEvent; masking it off
            // leaves the event type.
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                // Once a match is found, the short circuit spares the server round trip that pidOf
                // makes for each window.
                mapped = mapped || pidOf(map->window) == pid;
            }
            std::free(event);
        }
        return mapped;
    }

private:
    // Asks the server and waits for the answer. A window that is already gone gives no reply, and
    // one without the property gives a length of 0; both answer nullopt, which compares unequal to
    // any pid.
    std::optional<pid_t> pidOf(xcb_window_t window) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                m_connection,
                xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                nullptr),
            &std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return std::nullopt;
        return static_cast<pid_t>(*static_cast<uint32_t *>(xcb_get_property_value(reply.get())));
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Run startOnce(Display &display, const std::string &program) {
    // The path is the same for each run of this process, so it is cleared before use as well as at
    // the end.
    const fs::path home = fs::temp_directory_path() / fmt::format("startup-bench-{}", ::getpid());
    fs::remove_all(home);
    for (const char *folder : {"home", "data", "config", "cache", "runtime"})
        fs::create_directories(home / folder);
    // The XDG runtime folder must be accessible to its owner alone, which the default mode does
    // not ensure.
    fs::permissions(home / "runtime", fs::perms::owner_all);

    std::vector<std::string> environment;
    // Drops variables that would lead the child to the real home, another Qt setup or Wayland.
    // DISPLAY passes through, so the child reaches the same X server that is being watched.
    for (char **variable = environ; *variable; ++variable) {
        const std::string_view entry = *variable;
        const std::string_view name = entry.substr(0, entry.find('='));
        if (name != "HOME" && !name.starts_with("XDG_") && !name.starts_with("QT_") &&
            name != "WAYLAND_DISPLAY")
            environment.emplace_back(entry);
    }
    environment.push_back("QT_QPA_PLATFORM=xcb");
    environment.push_back("HOME=" + (home / "home").string());
    environment.push_back("XDG_DATA_HOME=" + (home / "data").string());
    environment.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    environment.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
    environment.push_back("XDG_RUNTIME_DIR=" + (home / "runtime").string());
    // Filled once environment is complete: these pointers lead into its strings, and a later
    // push_back could move them.
    std::vector<char *> envp;
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int pipeEnds[2];
    // Close-on-exec keeps both original ends out of the child, while the dup2 copies on stdout and
    // stderr stay open. With the parent's write end closed as well, the pipe reports its end when
    // the last holder of those copies is gone.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::string programCopy = program;
    char *argv[] = {programCopy.data(), nullptr};

    Run run;
    // Taken before the spawn, so creating the process counts towards both times.
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        throw std::runtime_error("cannot start " + program);
    }

    std::string printed;
    bool outputOpen = true;
    while ((!run.mappedMs || !run.loggedMs) && Clock::now() - start < waitLimit) {
        // poll ignores a negative descriptor, so a pipe that has ended no longer wakes the loop at
        // once on each pass.
        pollfd watched[] = {{display.descriptor(), POLLIN, 0},
                            {outputOpen ? pipeEnds[0] : -1, POLLIN, 0}};
        // The 100 ms timeout lets the loop check waitLimit even when nothing arrives.
        if (::poll(watched, 2, 100) < 0)
            continue;
        // Not tied to the descriptor's revents, since xcb may already have read events into its
        // own queue, where poll cannot see them.
        if (!run.mappedMs && display.takeMappedWindowOf(child))
            run.mappedMs = millisecondsSince(start);
        if (watched[1].revents & (POLLIN | POLLHUP)) {
            char buffer[4096];
            const ssize_t count = ::read(pipeEnds[0], buffer, sizeof buffer);
            if (count <= 0)
                outputOpen = false;
            else
                printed.append(buffer, static_cast<size_t>(count));
            // Searches all the text so far, as the line may be split between two reads.
            if (!run.loggedMs && printed.find(startupLine) != std::string::npos)
                run.loggedMs = millisecondsSince(start);
        }
        if (!outputOpen && !run.mappedMs)
            break; // the program ended
    }
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeEnds[0]);
    fs::remove_all(home);
    return run;
}

std::optional<double> median(std::vector<std::optional<double>> values) {
    std::vector<double> known;
    for (const auto &value : values)
        if (value)
            known.push_back(*value);
    // One missing value voids the whole median: {10, none, 12} gives none, not 11.
    if (known.size() != values.size() || known.empty())
        return std::nullopt;
    std::sort(known.begin(), known.end());
    const size_t middle = known.size() / 2;
    // An even count averages the middle two: 10, 20, 30, 40 has middle 2 and gives (20 + 30) / 2 =
    // 25.
    return known.size() % 2 ? known[middle] : (known[middle - 1] + known[middle]) / 2;
}

std::string shown(std::optional<double> milliseconds) {
    return milliseconds ? fmt::format("{:.1f} ms", *milliseconds) : "none";
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: startup_bench PATH-TO-quorvel [--runs=N]\n");
        return 2;
    }
    const std::string program = argv[1];
    int runs = 15;
    for (int at = 2; at < argc; ++at) {
        const std::string_view argument = argv[at];
        if (argument.starts_with("--runs="))
            runs = std::max(1, std::stoi(std::string(argument.substr(7))));
    }
    try {
        Display display;
        startOnce(display, program); // warms the caches
        std::vector<std::optional<double>> mapped, logged;
        for (int run = 0; run < runs; ++run) {
            const Run result = startOnce(display, program);
            std::printf("run %d: window mapped %s, \"%s\" %s\n", run + 1,
                        shown(result.mappedMs).c_str(), startupLine.data(),
                        shown(result.loggedMs).c_str());
            mapped.push_back(result.mappedMs);
            logged.push_back(result.loggedMs);
        }
        std::printf("startup menu-bar-window %s, log-line %s (median of %d runs)\n",
                    shown(median(mapped)).c_str(), shown(median(logged)).c_str(), runs);
        // The status depends on the window alone: 1 if any measured run saw none. A missing log
        // line shows as "none" but does not change it.
        return median(mapped) ? 0 : 1;
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "startup_bench: %s\n", failure.what());
        return 1;
    }
}
