// Counts a warm tree of 202,100 entries with Files::countContents (recursing) and with
// `find DIR | wc -l`, and prints how the two times compare.

#include "utilities/file_system.h"
#include "utilities/files.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

// 100 folders of 20 folders of 100 empty files.
constexpr int topFolders = 100;
constexpr int subFolders = 20;
constexpr int filesPerFolder = 100;
// That is 100 + 100 * 20 * (1 + 100) = 202,100. The root itself is left out, because countContents
// reports only what lies below it.
constexpr long treeEntries = topFolders + topFolders * subFolders * (1 + filesPerFolder);

fs::path makeTree() {
    std::string pattern = (fs::temp_directory_path() / "count-contents-XXXXXX").string();
    // mkdtemp replaces the X's inside the string's own buffer, so the string has to be writable,
    // and it holds the real folder name only after this call.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    fs::path root = pattern;
    for (int top = 0; top < topFolders; ++top) {
        for (int sub = 0; sub < subFolders; ++sub) {
            fs::path folder = root / ("top" + std::to_string(top)) / ("sub" + std::to_string(sub));
            fs::create_directories(folder);
            for (int file = 0; file < filesPerFolder; ++file) {
                std::string name = (folder / ("file" + std::to_string(file))).string();
                int fd = ::open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
                if (fd < 0)
                    throw std::runtime_error("cannot create " + name);
                ::close(fd);
            }
        }
    }
    return root;
}

// Builds the tree on the first call and returns the same one afterwards, so both benchmarks count
// the same files. The first call comes from main, which keeps the building out of the timings.
const fs::path &tree() {
    static const fs::path root = makeTree();
    return root;
}

// Lines printed by `find DIR | wc -l`: every entry below DIR and DIR itself.
long findCount(const fs::path &root) {
    // mkdtemp's name holds no quote, so single quotes keep the path one word.
    std::string command = "find '" + root.string() + "' | wc -l";
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("popen failed");
    // -1 stands for output that holds no number. It can never equal the expected count, so the
    // caller's check catches it.
    long lines = -1;
    if (std::fscanf(pipe, "%ld", &lines) != 1)
        lines = -1;
    ::pclose(pipe);
    return lines;
}

// Filled by RatioReporter and read by main. Zero means that the benchmark did not run, for
// instance because a filter left it out.
double countContentsSeconds = 0;
double findSeconds = 0;

void BM_CountContents(benchmark::State &state) {
    const Path root = makePath(tree().string());
    long entries = 0;
    for (auto _ : state) {
        auto count = Files::countContents(root, true);
        entries = count ? static_cast<long>(count->files + count->folders) : -1;
        benchmark::DoNotOptimize(entries);
    }
    // Checked after the loop, so the test costs no measured time. A failed count has become -1 and
    // is reported here too.
    if (entries != treeEntries)
        state.SkipWithError("countContents gave a wrong count");
    state.counters["entries"] = static_cast<double>(entries);
}

void BM_Find(benchmark::State &state) {
    long lines = 0;
    for (auto _ : state) {
        lines = findCount(tree());
        benchmark::DoNotOptimize(lines);
    }
    // find also prints the root, so 202,101 lines are right. The counter below takes that one off
    // again.
    if (lines != treeEntries + 1)
        state.SkipWithError("find gave a wrong count");
    state.counters["entries"] = static_cast<double>(lines - 1);
}

// Keeps the mean real time per iteration of each benchmark for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            // The accumulated time covers all iterations of the run: 3 s over 50 iterations gives
            // 0.06 s.
            double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            // A prefix test, because the reported name also carries settings such as the minimum
            // time.
            if (run.benchmark_name().starts_with("BM_CountContents"))
                countContentsSeconds = seconds;
            else if (run.benchmark_name().starts_with("BM_Find"))
                findSeconds = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(BM_CountContents)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    const fs::path &root = tree();
    findCount(root); // warms the tree for both
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Both times are needed, as a filtered run leaves one at zero.
    if (countContentsSeconds > 0 && findSeconds > 0)
        std::printf("countContents / find = %.2f (%.1f ms against %.1f ms, %ld entries)\n",
                    countContentsSeconds / findSeconds, countContentsSeconds * 1e3,
                    findSeconds * 1e3, treeEntries);
    // With an error code, a failed removal does not throw.
    std::error_code ignored;
    fs::remove_all(root, ignored);
    benchmark::Shutdown();
    return 0;
}
