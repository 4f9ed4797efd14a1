// The total-size walk beside `du -s --apparent-size -B1` and a `find -printf '%s\n'` sum
// on one tree: Google Benchmark's table (the CPU column is the whole process's, helper
// threads included; the peers' own CPU is the children_cpu_ms counter), then the walk's
// median wall-time ratio to du over paired runs, warm and, as root, from dropped caches.
// Usage: total_size_bench [folder] [--entries=N] [--pairs=N] [--cold-pairs=N]
//        [--pairs-only | --table-only] [benchmark options]
// Without a folder a tree of N entries (default 230,000) is made and removed afterwards.

#include "platform/fs/tree_size.h"

#include "walk_bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace walk_bench;

constexpr int64_t defaultEntries = 230'000;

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

} // namespace

int main(int argc, char **argv) {
    const Options options = takeOptions(argc, argv);
    std::unique_ptr<GeneratedTree> generated;
    const std::string root = folderToWalk(options, "total-size-bench", defaultEntries, generated);

    // One pass of each warms the caches; the sums show what each one counts.
    const int64_t walk = walkSum(root), du = duSum(root), find = findSum(root);
    std::printf("sums: walk %lld, du %lld, find %lld (du and find also count the folders)\n",
                static_cast<long long>(walk), static_cast<long long>(du),
                static_cast<long long>(find));

    const Contender ours{"walk", [&root] { benchmark::DoNotOptimize(walkSum(root)); }};
    const Contender peer{"du", [&root] { benchmark::DoNotOptimize(duSum(root)); }, true};
    const Contender other{"find", [&root] { benchmark::DoNotOptimize(findSum(root)); }, true};
    runContenders(argc, argv, options, "size-walk/du", {ours, peer, other}, ours, peer);
    generated.reset();
    benchmark::Shutdown();
}
