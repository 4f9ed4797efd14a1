// Files::countContents (recursing) beside `find DIR | wc -l` on one tree: Google
// Benchmark's table by wall time (the CPU column is the whole process's, helper threads
// included; the peer's own CPU is the children_cpu_ms counter), then the count's median
// wall-time ratio to the pipeline over paired runs, warm and, as root, from dropped caches.
// Usage: count_contents_bench [folder] [--entries=N] [--pairs=N] [--cold-pairs=N]
//        [--pairs-only | --table-only] [benchmark options]
// Without a folder a tree of N entries (default 230,000) is made and removed afterwards;
// its count is checked against the entries made.

#include "utilities/file_system.h"
#include "utilities/files.h"

#include "walk_bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace walk_bench;

constexpr int64_t defaultEntries = 230'000;

int64_t countedEntries(const Path &root) {
    const auto count = Files::countContents(root, true);
    return count ? count->files + count->folders : -1;
}

// Lines of `find DIR | wc -l`: every entry below DIR and DIR itself. The folder reaches
// the shell as an argument, never as part of the script.
int64_t findLines(const std::string &root) {
    return std::stoll(output({"sh", "-c", "find \"$1\" | wc -l", "sh", root}));
}

} // namespace

int main(int argc, char **argv) {
    const Options options = takeOptions(argc, argv);
    std::unique_ptr<GeneratedTree> generated;
    const std::string root =
        folderToWalk(options, "count-contents-bench", defaultEntries, generated);
    const Path rootPath = makePath(root);

    // One pass of each warms the caches. find follows no links, so on a tree with links
    // to folders the two differ; the generated tree has none.
    const int64_t counted = countedEntries(rootPath), found = findLines(root) - 1;
    std::printf("entries: countContents %lld, find %lld\n", static_cast<long long>(counted),
                static_cast<long long>(found));
    if (generated && (counted != generated->shape().entries() || found != counted)) {
        std::printf("wrong count: the tree holds %lld entries\n",
                    static_cast<long long>(generated->shape().entries()));
        return 1;
    }

    const Contender ours{"countContents",
                         [&rootPath] { benchmark::DoNotOptimize(countedEntries(rootPath)); }};
    const Contender peer{"find|wc", [&root] { benchmark::DoNotOptimize(findLines(root)); }, true};
    runContenders(argc, argv, options, "count/find|wc", {ours, peer}, ours, peer);
    generated.reset();
    benchmark::Shutdown();
}
