// The total-size walk beside `du -s --apparent-size -B1` and a `find -printf '%s\n'`
// sum over one warm tree, with their times as ratios.
// Usage: total_size_bench [folder] [benchmark options]; without a folder a tree of
// 200,000 files in 420 folders is made in a temporary folder and removed afterwards.

#include "platform/fs/tree_size.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;

// Gives 20 + 20 * 20 = 420 folders and 20 * 20 * 500 = 200,000 files.
constexpr int topFolders = 20;
constexpr int foldersEach = 20;
constexpr int filesEach = 500;

void makeTree(const fs::path &root) {
    // fmt in place of string concatenation, which GCC 12 misreads as overlapping copies.
    for (int top = 0; top < topFolders; ++top)
        for (int folder = 0; folder < foldersEach; ++folder) {
            const fs::path dir = root / fmt::format("d{}/e{}", top, folder);
            fs::create_directories(dir);
            // Files are created relative to this descriptor, so the kernel looks up only a short
            // name for each one. If the folder cannot be opened, the descriptor is -1 and the
            // first openat fails, which throws below.
            const int descriptor = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            for (int file = 0; file < filesEach; ++file) {
                const std::string name = fmt::format("f{}", file);
                const int out =
                    ::openat(descriptor, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                // Sizes run from 0 to 36 bytes and repeat: file 36 holds 36 bytes and file 37 is
                // empty. Writing an empty string returns 0, which is not an error.
                const std::string contents(static_cast<size_t>(file % 37), 'x');
                if (out < 0 || ::write(out, contents.data(), contents.size()) < 0)
                    throw std::runtime_error("cannot write the tree");
                ::close(out);
            }
            ::close(descriptor);
        }
}

// Runs a program without a shell and answers its standard output.
std::string output(std::vector<std::string> arguments) {
    int pipeEnds[2];
    // Both ends close on exec. The child keeps only the copy that dup2 puts on its standard
    // output, since that copy does not inherit the flag.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    // These pointers lead into the strings of the arguments parameter, which must not change or go
    // away before the spawn.
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent's write end has to be closed before the read loop. While it stays open, read
    // never reports the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[1 << 16];
    // The output is drained before waiting, because a child that fills the pipe would block and
    // never exit.
    for (ssize_t count; (count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(count));
    ::close(pipeEnds[0]);
    int status = 0;
    // When the spawn failed there is no child, so the first test keeps waitpid from running. A
    // signal or a non-zero exit status also counts as failure.
    if (spawned != 0 || ::waitpid(child, &status, 0) < 0 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        throw std::runtime_error("failed: " + arguments.front());
    return text;
}

// Answers -1 when the walk gives no total.
int64_t walkSum(const std::string &root) {
    return platform::totalFileSizeBelow(root).value_or(-1);
}

int64_t duSum(const std::string &root) {
    // du prints the size, a tab and the path. stoll stops at the tab, so "4096\t/x" gives 4096.
    return std::stoll(output({"du", "-s", "--apparent-size", "-B1", root}));
}

int64_t findSum(const std::string &root) {
    const std::string lines = output({"find", root, "-printf", "%s\n"});
    int64_t sum = 0;
    // Each number ends at its newline, which is skipped; the terminating zero ends the loop.
    // "12\n0\n7\n" adds up to 19.
    for (const char *cursor = lines.c_str(); *cursor;) {
        char *end = nullptr;
        sum += std::strtoll(cursor, &end, 10);
        cursor = *end ? end + 1 : end;
    }
    return sum;
}

// Keeps the mean wall time per iteration of each benchmark for the ratio lines.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colour is used only when standard output is a terminal, so redirected output holds no escape
    // codes.
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Only measured runs count; aggregate rows are passed over. The key is the bare function
        // name without the minimum-time suffix, which is what main looks up.
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                seconds[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char **argv) {
    std::string root;
    // Stays empty when the user names a folder, so the removal at the end touches only a tree made
    // here.
    fs::path madeTree;
    if (argc > 1 && argv[1][0] != '-') {
        root = argv[1];
        // Drops the folder from the arguments by moving the program name one slot up: "bench /data
        // --x" becomes "bench --x", and the library sees only its own options.
        argv[1] = argv[0];
        --argc;
        ++argv;
    } else {
        madeTree = fs::temp_directory_path() / fmt::format("total-size-bench-{}", ::getpid());
        std::printf("making %d files in %s ...\n", topFolders * foldersEach * filesEach,
                    madeTree.c_str());
        makeTree(madeTree);
        root = madeTree.string();
    }

    // One pass of each warms the caches; the sums show what each one counts.
    const int64_t walk = walkSum(root), du = duSum(root), find = findSum(root);
    std::printf("sums: walk %lld, du %lld, find %lld (du and find also count the folders)\n",
                static_cast<long long>(walk), static_cast<long long>(du),
                static_cast<long long>(find));

    const std::pair<const char *, int64_t (*)(const std::string &)> contenders[] = {
        {"walk", walkSum}, {"du", duSum}, {"find", findSum}};
    // The benchmarks run after this loop, so each lambda keeps its own copy of the root and the
    // function pointer. Real time is used because du and find work in child processes, whose CPU
    // time is not this process's own.
    for (const auto &[name, sum] : contenders)
        benchmark::RegisterBenchmark(name,
                                     [root, sum = sum](benchmark::State &state) {
                                         for (auto _ : state)
                                             benchmark::DoNotOptimize(sum(root));
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A filter may have left out a contender, and then no ratio is printed.
    if (reporter.seconds.count("walk") && reporter.seconds.count("du") &&
        reporter.seconds.count("find")) {
        const double walkTime = reporter.seconds["walk"];
        std::printf("walk/du %.2f, walk/find %.2f (below 1: the walk is faster)\n",
                    walkTime / reporter.seconds["du"], walkTime / reporter.seconds["find"]);
    }
    if (!madeTree.empty())
        fs::remove_all(madeTree);
    benchmark::Shutdown();
}
