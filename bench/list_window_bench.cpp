// What a list window costs at scale: building the rows of 100,000 added paths, removing
// one of them, the first paint once they are built, one scroll step and one selection
// change through them, and expanding a folder of 50,000 entries.
// Usage: list_window_bench [benchmark options]; the files are made in a temporary folder.

#include "app/app_delegate.h"
#include "app/register_interface_classes.h"
#include "list_window/list_window.h"
#include "utilities/file_system.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScrollBar>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int rootRowCount = 100'000;
constexpr int folderEntryCount = 50'000;

void makeEmptyFiles(const fs::path &folder, int count, std::vector<Path> *paths) {
    fs::create_directories(folder);
    const char *extensions[] = {".txt", ".pdf", ".png", ".cpp", ""};
    for (int i = 0; i < count; ++i) {
        const fs::path file = folder / fmt::format("file-{}{}", i, extensions[i % 5]);
        ::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0644));
        if (paths)
            paths->push_back(makePath(file.string()));
    }
}

struct Fixture {
    Fixture() {
        root = fs::temp_directory_path() / fmt::format("quorvel-list-bench-{}", ::getpid());
        makeEmptyFiles(root / "many", rootRowCount, &files);
        makeEmptyFiles(root / "wide", folderEntryCount, nullptr);
        wideFolder = makePath((root / "wide").string());
        ListWindowState built;
        built.apply(ItemsAddedEvent(files));
        rows = built.dataSource->items();
    }
    ~Fixture() { fs::remove_all(root); }

    fs::path root;
    std::vector<Path> files;
    Path wideFolder;
    ListWindowDataSource2::Items rows;
};

Fixture &fixture() {
    static Fixture instance;
    return instance;
}

// A shown window whose rows are `rows`, rendered and painted.
std::shared_ptr<ListWindow> windowWith(const ListWindowDataSource2::Items &rows) {
    auto window = std::make_shared<ListWindow>();
    window->showListWindow();
    QCoreApplication::processEvents();
    window->core->state().dataSource->setItems(rows);
    window->core->fire(ItemsAddedEvent({}));
    QCoreApplication::processEvents();
    window->window()->repaint();
    return window;
}

platform::OutlineView &outlineOf(const ListWindow &window) {
    return *window.window()->findChild<platform::OutlineView *>();
}

// The bytes allocated and not freed, large blocks that malloc maps on their own included.
size_t heapInUse() {
    const struct mallinfo2 heap = ::mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

// Also the heap the rows hold per row, their paths included, beside the time. The
// event's paths are made afresh for each build, so the rows share them with nothing
// once the event is gone, as with a drop.
void BuildRowsOfAddedPaths(benchmark::State &state) {
    double bytesPerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t heapBefore = heapInUse();
        std::vector<Path> paths;
        paths.reserve(fixture().files.size());
        for (const Path &file : fixture().files)
            paths.push_back(makePath(file.fsPath()));
        auto event = std::make_unique<ItemsAddedEvent>(std::move(paths));
        auto built = std::make_unique<ListWindowState>();
        state.ResumeTiming();
        built->apply(*event);
        benchmark::DoNotOptimize(built->dataSource->items());
        state.PauseTiming();
        event.reset();
        bytesPerRow = static_cast<double>(heapInUse() - heapBefore) / rootRowCount;
        built.reset();
        state.ResumeTiming();
    }
    state.counters["per_row"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * rootRowCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_row"] = bytesPerRow;
}
BENCHMARK(BuildRowsOfAddedPaths)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Removing one of 100,000 rows: every row is matched against the removed path.
void RemoveOneOfHundredThousand(benchmark::State &state) {
    const ItemsRemovedEvent removal({fixture().files[500]}, false);
    for (auto _ : state) {
        state.PauseTiming();
        auto held = std::make_unique<ListWindowState>();
        held->dataSource->setItems(fixture().rows);
        state.ResumeTiming();
        held->apply(removal);
        state.PauseTiming();
        held.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(RemoveOneOfHundredThousand)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the event that brings 100,000 built rows to the painted window.
void FirstPaintAfterRowsAreBuilt(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_shared<ListWindow>();
        window->showListWindow();
        QCoreApplication::processEvents();
        window->core->state().dataSource->setItems(fixture().rows);
        state.ResumeTiming();
        window->core->fire(ItemsAddedEvent({}));
        QCoreApplication::processEvents();
        window->window()->repaint();
        state.PauseTiming();
        window->window()->close();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstPaintAfterRowsAreBuilt)->Unit(benchmark::kMillisecond)->UseRealTime();

// One wheel step (three rows) through 100,000 rows, painted.
void ScrollStep(benchmark::State &state) {
    auto window = windowWith(fixture().rows);
    QScrollBar &bar = *outlineOf(*window).verticalScrollBar();
    int direction = 1;
    for (auto _ : state) {
        if (bar.value() + 3 * direction > bar.maximum() || bar.value() + 3 * direction < 0)
            direction = -direction;
        bar.setValue(bar.value() + 3 * direction);
        outlineOf(*window).viewport()->repaint();
    }
    window->window()->close();
}
BENCHMARK(ScrollStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A click on another of 100,000 rows: the event, the render and the paint that follow.
void SelectionChange(benchmark::State &state) {
    auto window = windowWith(fixture().rows);
    platform::OutlineView &outline = outlineOf(*window);
    int row = 0;
    for (auto _ : state) {
        outline.selectOnlyRow(row++ % 20);
        QCoreApplication::processEvents();
        window->window()->repaint();
    }
    window->window()->close();
}
BENCHMARK(SelectionChange)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Expanding a folder row of 50,000 entries, painted; its row was built when it was added.
void ExpandFolderOfFiftyThousand(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto rows = std::make_shared<std::vector<std::shared_ptr<PathListItem>>>();
        rows->push_back(std::make_shared<PathListItem>(fixture().wideFolder));
        auto window = windowWith(rows);
        platform::OutlineView &outline = outlineOf(*window);
        state.ResumeTiming();
        outline.expand(outline.model()->index(0, 0, {}));
        outline.viewport()->repaint();
        state.PauseTiming();
        window->window()->close();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(ExpandFolderOfFiftyThousand)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    registerInterfaceClasses();
    AppDelegate delegate;
    benchmark::Initialize(&argc, argv);
    // The files and the first build are made before any benchmark times anything.
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
