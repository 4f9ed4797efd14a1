/*
 * Applies events directly to a ListWindowState and reads the result back from its data source, its
 * view pointer and its update time, with no list window open. Row pointers serve as identity: an
 * equal pointer means the row was kept, a different one that it was rebuilt. Files are real
 * entries in a temporary folder, renamed on disk before the matching move event is applied. The
 * selection tests also attach an outline view and read the selection from a second thread while
 * the main thread runs events.
 */
#include "list_window/list_window_state.h"

#include "support/log_capture.h"
#include "support/path_at.h"
#include "support/temp_dir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::log::Severity;

namespace {

// The pointers are borrowed from the data source. Once an event has removed or rebuilt rows, older
// results may dangle, so they may be compared but not followed.
std::vector<PathListItem *> rowsOf(const ListWindowState &state) {
    std::vector<PathListItem *> rows;
    for (const auto &row : *state.dataSource->items())
        rows.push_back(row.get());
    return rows;
}

// Keeps row order and duplicates, so a path added twice appears twice.
std::vector<Path> sourcesOf(const ListWindowState &state) {
    std::vector<Path> sources;
    for (const PathListItem *row : rowsOf(state))
        sources.push_back(row->source());
    return sources;
}

// Files "a" and "b" and the folder "folder" holding "x" and "y". Each state starts out
// updated long ago, so that any event visibly advances it.
class ListWindowStateTest : public ::testing::Test {
protected:
    ListWindowStateTest() { state.lastUpdated = {}; }

    Path at(std::string_view name) const { return pathAt(dir / name); }

    // Declared first because members are built in declaration order: the paths below create their
    // files inside it. It is also destroyed last, after the state.
    TempDir dir;
    // The contents fix the sizes: "a" is one byte long, which the move test reads back from the
    // renamed row.
    const Path a = pathAt(dir.file("a", "1"));
    const Path b = pathAt(dir.file("b", "22"));
    const Path folder = pathAt(dir.folder("folder"));
    const Path x = pathAt(dir.file("folder/x"));
    const Path y = pathAt(dir.file("folder/y"));
    ListWindowState state;
};

// The selection as a command reads it, off the main thread, spinning the event loop
// meanwhile since the read waits for the main thread. Absent when it never came.
std::optional<std::vector<Path>> selectedItemsReadOffMain(const ListWindowState &state) {
    // Shared with the thread because that thread is detached: after a timeout this function
    // returns while the read may still be going, and the late set_value still needs a living
    // promise.
    auto reading = std::make_shared<std::promise<std::vector<Path>>>();
    auto selected = reading->get_future();
    // The state is captured by value, so a read that outlasts the test does not touch the
    // destroyed fixture.
    std::thread([state, reading] { reading->set_value(state.selectedItems()); }).detach();
    // Polls with a zero wait instead of blocking in get(), which would stop the event loop the
    // read depends on. Gives up after five seconds.
    if (!QTest::qWaitFor([&] { return selected.wait_for(0s) == std::future_status::ready; }, 5000))
        return std::nullopt;
    return selected.get();
}

} // namespace

TEST_F(ListWindowStateTest, AddedPathsEachBecomeARootRowAndAreLogged) {
    state.apply(ItemsAddedEvent({a}));
    // Started after the first add, so the messages counted below belong to the second event alone:
    // folder, a, b.
    LogCapture log;
    state.apply(ItemsAddedEvent({folder, a, b}));

    EXPECT_EQ(sourcesOf(state), (std::vector<Path>{a, folder, a, b}));
    const auto rows = rowsOf(state);
    // The same path added twice gives two separate row objects.
    EXPECT_NE(rows[0], rows[2]);
    const auto debug = log.texts(Severity::Debug);
    // Must stop the test on a mismatch, since the loop indexes the three-element array by the
    // number of messages.
    ASSERT_EQ(debug.size(), 3u);
    const Path logged[] = {folder, a, b};
    for (size_t index = 0; index < debug.size(); ++index)
        EXPECT_TRUE(debug[index].starts_with("Converting path to list item completed. path=[" +
                                             logged[index].description() + "] time=["))
            << debug[index];
}

TEST_F(ListWindowStateTest, AddingNoPathsChangesNoRowButAdvancesTheUpdate) {
    state.apply(ItemsAddedEvent({a, b}));
    const auto before = rowsOf(state);
    // The first add has already advanced the time; without this reset the last check would pass
    // whatever the empty event did.
    state.lastUpdated = {};

    state.apply(ItemsAddedEvent({}));

    EXPECT_EQ(rowsOf(state), before);
    EXPECT_GT(state.lastUpdated, std::chrono::system_clock::time_point{});
}

TEST_F(ListWindowStateTest, RemovedPathTakesEveryRootRowOfItWithOrWithoutTrash) {
    for (bool trash : {false, true}) {
        SCOPED_TRACE(trash ? "moved to the Trash" : "kept in place");
        ListWindowState removing;
        removing.apply(ItemsAddedEvent({a, folder, a, b}));
        const auto before = rowsOf(removing);

        // From the rows a, folder, a, b both a rows go, leaving the old indexes 1 and 3. The path
        // that is not listed matches nothing and does no harm.
        removing.apply(ItemsRemovedEvent({a, at("not-listed")}, trash));

        EXPECT_EQ(rowsOf(removing), (std::vector<PathListItem *>{before[1], before[3]}));
    }
}

// A row keeps its path as URL text; the path it gives back must be the one it was
// added with, so that a removal still finds it and finds nothing else.
TEST_F(ListWindowStateTest, RowsGiveBackTheExactPathTheyWereAddedWith) {
    // A space, a "#" and a literal "%41" each change meaning in a URL if escaping is skipped or
    // undone twice: "%41" would turn into "A".
    const fs::path spaced = dir.file("a b#1 %41.txt");
    // The byte E9 with nothing after it is not valid UTF-8, so a detour through Unicode text would
    // lose it.
    const fs::path notUtf8 = dir.file("caf\xe9");
    // As a drop may name a local file.
    QUrl throughLocalhost = pathAt(spaced).url;
    throughLocalhost.setHost(QStringLiteral("localhost"));
    const Path paths[] = {
        pathAt(spaced),
        pathAt(notUtf8),
        Path{FileSystems::defaultFileSystem(), throughLocalhost},
        makePath(dir.folder("trailing").string() + "/"),
    };
    ListWindowState awkward;
    awkward.apply(ItemsAddedEvent({std::begin(paths), std::end(paths)}));
    ASSERT_EQ(sourcesOf(awkward), (std::vector<Path>{std::begin(paths), std::end(paths)}));
    EXPECT_EQ(sourcesOf(awkward)[1].fsPath(), notUtf8.string());
    EXPECT_EQ(rowsOf(awkward)[2]->name(), "a b#1 %41.txt");

    for (const Path &path : paths) {
        SCOPED_TRACE(path.url.toString().toStdString());
        std::vector<Path> others = sourcesOf(awkward);
        // Drops whatever compares equal to the removed path, so the expected rows follow Path's
        // own equality and not a position in the array.
        std::erase(others, path);
        ListWindowState removing;
        removing.apply(ItemsAddedEvent({std::begin(paths), std::end(paths)}));

        removing.apply(ItemsRemovedEvent({path}, false));

        EXPECT_EQ(sourcesOf(removing), others);
    }
}

// Removal matches root rows. The child's path is listed below the folder, yet neither the root
// rows nor the folder's child count may change.
TEST_F(ListWindowStateTest, RemovingAChildRowsPathRemovesNothing) {
    state.apply(ItemsAddedEvent({folder, b}));
    PathListItem &folderRow = *rowsOf(state)[0];
    ASSERT_EQ(folderRow.childCount, 2);
    const Path child = folderRow.child(0).source();
    const auto before = rowsOf(state);

    state.apply(ItemsRemovedEvent({child}, false));

    EXPECT_EQ(rowsOf(state), before);
    EXPECT_EQ(folderRow.childCount, 2);
}

TEST_F(ListWindowStateTest, MovedRootRowsAreRebuiltInPlaceAndOthersKept) {
    const Path kept = pathAt(dir.file("kept/k").parent_path());
    state.apply(ItemsAddedEvent({a, folder, b, kept}));
    const auto before = rowsOf(state);
    // Asking for the child builds it before the move. Finding the same address afterwards shows
    // that the kept row still has the children it had built.
    PathListItem *keptChild = &before[3]->child(0);
    // The disk changes first, because the rebuilt rows are expected to show the size and entry
    // count found at the new location.
    fs::rename(dir / "a", dir / "renamed");
    fs::rename(dir / "folder", dir / "moved-folder");

    state.apply(ItemsMoved({{a, at("renamed")}, {folder, at("moved-folder")}}));

    const auto rows = rowsOf(state);
    ASSERT_EQ(sourcesOf(state), (std::vector<Path>{at("renamed"), at("moved-folder"), b, kept}));
    EXPECT_NE(rows[0], before[0]);
    EXPECT_EQ(rows[0]->name(), "renamed");
    EXPECT_EQ(rows[0]->byteCount, 1);
    EXPECT_NE(rows[1], before[1]);
    EXPECT_TRUE(rows[1]->isExpandable);
    EXPECT_EQ(rows[1]->childCount, 2);
    EXPECT_EQ(rows[2], before[2]);
    EXPECT_EQ(rows[3], before[3]);
    EXPECT_EQ(&rows[3]->child(0), keptChild);

    // A child is logged as it is built: the rebuilt folder has built none yet.
    LogCapture log;
    // The first access builds one child and logs one message, although the row already reported a
    // count of two.
    EXPECT_EQ(rows[1]->child(0).source().parent(), at("moved-folder"));
    EXPECT_EQ(log.texts(Severity::Debug).size(), 1u);
}

// A folder row lists what its folder holds: an entry moved out of it or into it rebuilds
// it, and only it. "fold" is no folder of "folder/x".
TEST_F(ListWindowStateTest, MovingAnEntryRebuildsTheFolderRowsThatHoldItOnly) {
    const Path fold = pathAt(dir.file("fold/z").parent_path());
    const Path destination = pathAt(dir.folder("destination"));
    state.apply(ItemsAddedEvent({folder, fold, destination, b}));
    const auto before = rowsOf(state);
    // "fold" holds the file "z", so there is a built child whose address can be compared later.
    PathListItem *foldChild = &before[1]->child(0);
    fs::rename(dir / "folder" / "x", dir / "destination" / "x");

    state.apply(ItemsMoved(std::unordered_map<Path, Path>{{x, at("destination/x")}}));

    const auto rows = rowsOf(state);
    ASSERT_EQ(sourcesOf(state), (std::vector<Path>{folder, fold, destination, b}));
    EXPECT_NE(rows[0], before[0]) << "the folder the entry left";
    // The folder held x and y and keeps y; the destination goes from no entries to one.
    EXPECT_EQ(rows[0]->childCount, 1);
    EXPECT_EQ(rows[1], before[1]) << "a folder whose name begins the same";
    EXPECT_EQ(&rows[1]->child(0), foldChild);
    EXPECT_NE(rows[2], before[2]) << "the folder the entry went to";
    EXPECT_EQ(rows[2]->childCount, 1);
    EXPECT_EQ(rows[3], before[3]);

    state.apply(ItemsMoved(std::unordered_map<Path, Path>{{at("not-listed"), at("elsewhere")}}));
    EXPECT_EQ(rowsOf(state), rows) << "a move no row holds changes nothing";
}

// The entries named in the table are not created, so the answer has to come from comparing paths,
// not from listing the folder.
TEST(ListWindowRows, AFolderRowHoldsWhatLiesBelowItsFolderOnly) {
    TempDir dir;
    const PathListItem folder(pathAt(dir.folder("folder")));
    const PathListItem slashed(makePath(dir.folder("folder").string() + "/"));
    const PathListItem file(pathAt(dir.file("file")));
    const struct {
        const char *label;
        const PathListItem &row;
        std::string path;
        bool held;
    } cases[] = {
        {"an entry", folder, "folder/x", true},
        {"an entry at depth", folder, "folder/sub/deeper", true},
        {"the folder itself", folder, "folder", false},
        {"a name the folder's name begins", folder, "folder-2/x", false},
        {"a folder whose name the row's begins", folder, "fold", false},
        {"a row ending in a slash", slashed, "folder/x", true},
        {"a file holds nothing", file, "file/x", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(HeldPathsFinder({pathAt(dir / c.path)}).heldBy(c.row), c.held);
    }
}

// The view set by the load event must survive the selection event, as must the rows.
TEST_F(ListWindowStateTest, SelectionChangeOnlyAdvancesTheUpdate) {
    platform::OutlineView view;
    state.apply(ListWindowLoadedEvent(&view));
    state.apply(ItemsAddedEvent({a, b}));
    const auto before = rowsOf(state);
    state.lastUpdated = {};

    state.apply(ListWindowSelectionChangedEvent({b}));

    EXPECT_EQ(rowsOf(state), before);
    EXPECT_EQ(state.view, &view);
    EXPECT_GT(state.lastUpdated, std::chrono::system_clock::time_point{});
}

TEST_F(ListWindowStateTest, LaterLoadReplacesTheView) {
    platform::OutlineView first;
    platform::OutlineView second;
    state.apply(ListWindowLoadedEvent(&first));
    state.apply(ListWindowLoadedEvent(&second));
    EXPECT_EQ(state.view, &second);
}

TEST_F(ListWindowStateTest, SelectedItemsAreTheSelectedRowsInRowOrder) {
    state.apply(ItemsAddedEvent({a, folder, b}));
    platform::OutlineView view;
    view.setDataSource(state.dataSource);
    view.setColumns({{"name", "Name"}});
    // No window renders here, so the rows are published and the view reloaded by hand before the
    // index lookups below, which need them in the model.
    state.dataSource->showLatestItems();
    view.reloadData();
    const QModelIndex folderRow = view.model()->index(1, 0, {});
    view.expand(folderRow);
    // Visible rows: a, folder, its two entries, b. Selected last row first.
    for (const QModelIndex &index :
         {view.model()->index(2, 0, {}), view.model()->index(1, 0, folderRow),
          view.model()->index(0, 0, {})})
        view.selectionModel()->select(index,
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Taken by position, not as x or y, so the test does not depend on the order in which the
    // folder lists its entries.
    const Path secondEntry = rowsOf(state)[1]->child(1).source();

    state.apply(ListWindowLoadedEvent(&view));
    const auto selected = selectedItemsReadOffMain(state);

    ASSERT_TRUE(selected.has_value());
    // Selected as b, second entry, a; the expected answer is in the order shown on screen.
    EXPECT_EQ(*selected, (std::vector<Path>{a, secondEntry, b}));
}

// No load event has set a view. The read must still finish, with an empty list; an absent value
// would mean it never came back.
TEST_F(ListWindowStateTest, SelectedItemsBeforeTheWindowLoadedAreNone) {
    state.apply(ItemsAddedEvent({a}));
    const auto selected = selectedItemsReadOffMain(state);
    ASSERT_TRUE(selected.has_value());
    EXPECT_TRUE(selected->empty());
}
