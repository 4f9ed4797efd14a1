// What an info window costs: its states built for 1,000 plain files (the command that
// opens the window builds them before it is shown), and one render of a state into
// the six panes on the main thread.
// Usage: info_window_bench [benchmark options]; the files are made in a temporary folder.

#include "app/app_delegate.h"
#include "app/register_interface_classes.h"
#include "info_window/file_info_window_controller.h"
#include "info_window/path_state.h"
#include "utilities/file_system.h"

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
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

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    registerInterfaceClasses();
    AppDelegate delegate;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
