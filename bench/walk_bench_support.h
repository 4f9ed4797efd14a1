#pragma once

// What the tree-walk benchmarks share: a generated tree of a chosen size, peer programs
// run without a shell, process CPU across all threads, dropped caches, and paired runs
// against a peer whose median ratio each benchmark prints.

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char **environ;

namespace walk_bench {

namespace fs = std::filesystem;

struct TreeShape {
    int64_t files = 0;
    int64_t links = 0;
    int64_t folders = 0;
    int64_t entries() const { return files + links + folders; }
};

/// A tree of about `entries` entries below `root`, shaped like a system folder rather
/// than a grid: folders of 8 to 30 small files, one link to a file each, every 40th
/// folder 400 files wide, and three subfolders each, filled breadth first.
inline TreeShape makeTree(const fs::path &root, int64_t entries) {
    fs::create_directories(root);
    TreeShape shape;
    std::vector<fs::path> queue{root};
    for (size_t next = 0; next < queue.size() && shape.entries() < entries; ++next) {
        const fs::path folder = queue[next];
        const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0)
            throw std::runtime_error("cannot open " + folder.string());
        const auto index = static_cast<int64_t>(next);
        const int64_t files = index % 40 == 39 ? 400 : 8 + index * 7 % 23;
        for (int64_t file = 0; file < files && shape.entries() < entries; ++file) {
            const std::string name = fmt::format("file-{}.dat", file);
            const int out =
                ::openat(descriptor, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            const std::string contents(static_cast<size_t>((file * 131 + index) % 700), 'x');
            if (out < 0 || ::write(out, contents.data(), contents.size()) < 0)
                throw std::runtime_error("cannot write the tree");
            ::close(out);
            ++shape.files;
        }
        if (::symlinkat("file-0.dat", descriptor, "link") == 0)
            ++shape.links;
        for (int sub = 0; sub < 3 && shape.entries() < entries; ++sub) {
            const std::string name = fmt::format("folder-{}", sub);
            if (::mkdirat(descriptor, name.c_str(), 0755) != 0)
                throw std::runtime_error("cannot make a folder");
            ++shape.folders;
            queue.push_back(folder / name);
        }
        ::close(descriptor);
    }
    return shape;
}

/// A tree made for one run in the temporary folder, removed when this goes.
class GeneratedTree {
public:
    GeneratedTree(std::string_view label, int64_t entries)
        : m_root(fs::temp_directory_path() / fmt::format("{}-{}", label, ::getpid())) {
        std::printf("making a tree of %lld entries in %s ...\n", static_cast<long long>(entries),
                    m_root.c_str());
        std::fflush(stdout);
        fs::remove_all(m_root);
        m_shape = makeTree(m_root, entries);
    }
    ~GeneratedTree() {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    GeneratedTree(const GeneratedTree &) = delete;
    GeneratedTree &operator=(const GeneratedTree &) = delete;

    const fs::path &root() const { return m_root; }
    const TreeShape &shape() const { return m_shape; }

private:
    fs::path m_root;
    TreeShape m_shape;
};

/// Runs a program found on PATH, without a shell, and answers its standard output;
/// throws when it cannot run or does not end with status 0.
inline std::string output(std::vector<std::string> arguments) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[1 << 16];
    for (ssize_t count; (count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(count));
    ::close(pipeEnds[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) < 0 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        throw std::runtime_error("failed: " + arguments.front());
    return text;
}

inline double cpuSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    auto seconds = [](const timeval &time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// CPU of this process across all its threads, and of its children that have ended.
inline double processCpuSeconds() {
    return cpuSeconds(RUSAGE_SELF);
}
inline double childrenCpuSeconds() {
    return cpuSeconds(RUSAGE_CHILDREN);
}

/// Writes the dirty pages out and empties the page, dentry and inode caches; false where
/// that is not allowed (it needs root).
inline bool dropCaches() {
    ::sync();
    const int control = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (control < 0)
        return false;
    const bool dropped = ::write(control, "3\n", 2) == 2;
    ::close(control);
    return dropped;
}

struct Timing {
    double wall = 0; // seconds
    double cpu = 0;  // seconds, this process and the children it waited for
};

inline Timing timed(const std::function<void()> &run) {
    const double cpuBefore = processCpuSeconds() + childrenCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    return {wall.count(), processCpuSeconds() + childrenCpuSeconds() - cpuBefore};
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/// Runs `ours` and `peer` `pairs` times each, alternating which goes first, each from
/// dropped caches when `cold`; prints one line beginning "ratio" with the median of the
/// pairs' wall-time ratios (below 1: ours is faster), answering it.
inline std::optional<double> comparePaired(const char *figure, bool cold, int pairs,
                                           const std::function<void()> &ours,
                                           const std::function<void()> &peer) {
    const char *temperature = cold ? "cold" : "warm";
    if (cold && !dropCaches()) {
        std::printf("ratio %s %s n/a (dropping the caches needs root)\n", temperature, figure);
        return std::nullopt;
    }
    std::vector<double> ratios, ourWall, peerWall, ourCpu, peerCpu;
    for (int pair = 0; pair < pairs; ++pair) {
        Timing first, second;
        const bool oursFirst = pair % 2 == 0;
        if (cold)
            dropCaches();
        first = timed(oursFirst ? ours : peer);
        if (cold)
            dropCaches();
        second = timed(oursFirst ? peer : ours);
        const Timing &own = oursFirst ? first : second;
        const Timing &other = oursFirst ? second : first;
        ratios.push_back(own.wall / other.wall);
        ourWall.push_back(own.wall);
        peerWall.push_back(other.wall);
        ourCpu.push_back(own.cpu);
        peerCpu.push_back(other.cpu);
    }
    const double ratio = median(ratios);
    std::printf("ratio %s %s %.2f (median of %d pairs; wall %.2f ms against %.2f ms, CPU %.2f ms "
                "against %.2f ms)\n",
                temperature, figure, ratio, pairs, median(ourWall) * 1e3, median(peerWall) * 1e3,
                median(ourCpu) * 1e3, median(peerCpu) * 1e3);
    std::fflush(stdout);
    return ratio;
}

/// The benchmark's own options, taken out of argv before Google Benchmark reads it.
struct Options {
    std::string folder;     // walk this folder rather than a generated tree
    int64_t entries = 0;    // the generated tree's size, else the benchmark's default
    int pairs = 15;         // warm pairs
    int coldPairs = 5;      // cold pairs; 0 skips them
    bool tableOnly = false; // only Google Benchmark's table
    bool pairsOnly = false; // only the paired ratios
};

inline Options takeOptions(int &argc, char **argv) {
    Options options;
    int kept = 1;
    for (int at = 1; at < argc; ++at) {
        const std::string_view argument = argv[at];
        auto value = [&](std::string_view name) -> std::optional<std::string_view> {
            if (!argument.starts_with(name))
                return std::nullopt;
            return argument.substr(name.size());
        };
        if (auto entries = value("--entries="))
            options.entries = std::stoll(std::string(*entries));
        else if (auto pairs = value("--pairs="))
            options.pairs = std::stoi(std::string(*pairs));
        else if (auto coldPairs = value("--cold-pairs="))
            options.coldPairs = std::stoi(std::string(*coldPairs));
        else if (argument == "--pairs-only")
            options.pairsOnly = true;
        else if (argument == "--table-only")
            options.tableOnly = true;
        else if (!argument.starts_with("-") && options.folder.empty())
            options.folder = argument;
        else
            argv[kept++] = argv[at];
    }
    argc = kept;
    return options;
}

/// The folder to walk: the one named on the command line, else a tree of `entries` (or
/// `defaultEntries`) made into `generated`, which removes it when it goes.
inline std::string folderToWalk(const Options &options, const char *label, int64_t defaultEntries,
                                std::unique_ptr<GeneratedTree> &generated) {
    if (!options.folder.empty())
        return options.folder;
    generated =
        std::make_unique<GeneratedTree>(label, options.entries ? options.entries : defaultEntries);
    return generated->root().string();
}

/// One walk a benchmark measures: ours runs in process, a peer as a child process whose
/// CPU shows as "children_cpu_ms".
struct Contender {
    const char *name;
    std::function<void()> run;
    bool runsChildren = false;
};

/// Google Benchmark's table of every contender, unless `pairsOnly`, then the warm and
/// cold paired ratios of `ours` against `peer` under `figure`, unless `tableOnly`.
inline void runContenders(int &argc, char **argv, const Options &options, const char *figure,
                          const std::vector<Contender> &contenders, const Contender &ours,
                          const Contender &peer) {
    if (!options.pairsOnly) {
        for (const Contender &contender : contenders)
            benchmark::RegisterBenchmark(contender.name,
                                         [contender](benchmark::State &state) {
                                             const double before = childrenCpuSeconds();
                                             for (auto _ : state)
                                                 contender.run();
                                             if (contender.runsChildren)
                                                 state.counters["children_cpu_ms"] =
                                                     benchmark::Counter(
                                                         (childrenCpuSeconds() - before) * 1e3,
                                                         benchmark::Counter::kAvgIterations);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MeasureProcessCPUTime()
                ->MinTime(1.0);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
    }
    if (!options.tableOnly) {
        comparePaired(figure, false, options.pairs, ours.run, peer.run);
        if (options.coldPairs > 0)
            comparePaired(figure, true, options.coldPairs, ours.run, peer.run);
    }
}

} // namespace walk_bench
