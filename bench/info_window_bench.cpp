// What an info window costs: its states built for 1,000 plain files (the command that
// opens the window builds them before it is shown), and one render of a state into
// the six panes on the main thread. Then one file's state beside coreutils' `stat` on
// the same 1,000 files in one process: the median of paired runs of the per-file
// ratio (below 1: a state costs less than stat's report of the file).
// Usage: info_window_bench [--pairs=N] [benchmark options]; the files are made in a
//        temporary folder.

#include "app/app_delegate.h"
#include "app/register_interface_classes.h"
#include "info_window/file_info_window_controller.h"
#include "info_window/path_state.h"
#include "utilities/file_system.h"

#include <QApplication>
#include <QCoreApplication>

#include "walk_bench_support.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int fileCount = 1000;

struct Fixture {
    Fixture() {
        root = fs::temp_directory_path() / fmt::format("quorvel-info-bench-{}", ::getpid());
        fs::create_directories(root);
        const char *extensions[] = {".txt", ".pdf", ".png", ".cpp", ""};
        for (int i = 0; i < fileCount; ++i) {
            const fs::path file = root / fmt::format("file-{}{}", i, extensions[i % 5]);
            std::ofstream(file) << "contents " << i << '\n';
            files.push_back(makePath(file.string()));
        }
    }
    ~Fixture() { fs::remove_all(root); }

    fs::path root;
    std::vector<Path> files;
};

Fixture &fixture() {
    static Fixture instance;
    return instance;
}

void BuildStatesOfAThousandFiles(benchmark::State &state) {
    for (auto _ : state) {
        auto controller = std::make_shared<FileInfoWindowController>();
        benchmark::DoNotOptimize(controller->bootstrap(fixture().files));
    }
    // Seconds per file, printed in the column's own unit prefix.
    state.counters["per_file"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * fileCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BuildStatesOfAThousandFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void RenderOneState(benchmark::State &state) {
    auto controller = std::make_shared<FileInfoWindowController>();
    controller->bootstrap({fixture().files.begin(), fixture().files.begin() + 3});
    controller->showInfoWindow();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        controller->render(*controller->state);
        QCoreApplication::processEvents();
    }
    controller->window()->close();
}
BENCHMARK(RenderOneState)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Each file's state, one after the other, as a window on one file builds it.
void buildEachState() {
    for (const Path &file : fixture().files)
        benchmark::DoNotOptimize(PathState::withPath(file));
}

void statEachFile() {
    std::vector<std::string> command{"stat"};
    for (const Path &file : fixture().files)
        command.push_back(file.fsPath());
    benchmark::DoNotOptimize(walk_bench::output(command));
}

} // namespace

int main(int argc, char **argv) {
    int pairs = 15;
    int kept = 1;
    for (int at = 1; at < argc; ++at) {
        if (std::string_view(argv[at]).starts_with("--pairs="))
            pairs = std::stoi(argv[at] + 8);
        else
            argv[kept++] = argv[at];
    }
    argc = kept;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    registerInterfaceClasses();
    AppDelegate delegate;
    benchmark::Initialize(&argc, argv);
    // The files are made before any benchmark times anything.
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    walk_bench::comparePaired("path-state/stat", false, pairs, buildEachState, statEachFile);
    return 0;
}
