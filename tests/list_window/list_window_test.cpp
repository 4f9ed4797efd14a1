/*
 * Opens real list windows and drives them as a user would, through selections, toolbar actions,
 * drops and key presses, then checks labels, tabs, rows and files on disk. The fixture fires the
 * added paths into a window's core, shows it and takes the row count in the title as the sign that
 * the render has happened. Much of the work runs on the global thread pool and comes back through
 * the main thread, so the tests keep running events while they wait. A gated file system lets some
 * tests stop a folder measurement part way, and shutdown tests hand the window to the application
 * loop.
 */
#include "list_window/list_window.h"

#include "app/app_delegate.h"
#include "app/register_interface_classes.h"
#include "app/window_registry.h"
#include "info_window/file_info_window_controller.h"
#include "platform/runtime/dispatch.h"
#include "platform/runtime/reactive/scheduler.h"
#include "platform/ui/file_manager_service.h"
#include "platform/ui/menu_bar_window.h"
#include "platform/ui/outline_view.h"
#include "platform/ui/workspace.h"
#include "support/forwarding_file_system.h"
#include "support/gate.h"
#include "support/icu_default_locale.h"
#include "support/log_capture.h"
#include "support/panel_answerer.h"
#include "support/temp_dir.h"
#include "utilities/file_system.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocument>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Holds the windows by shared pointer, so the references returned by open() stay valid until
// TearDown, even after a window has been closed.
class ListWindowTest : public ::testing::Test {
protected:
    // Runs once, ahead of the first window, whose outlets include custom classes such as
    // FileDropDestination.
    static void SetUpTestSuite() { registerInterfaceClasses(); }

    // The flag is static and so shared between tests. Cleared, it keeps a new window from
    // selecting its first row by itself; the test of that behaviour sets it again.
    void SetUp() override { ListWindow::isInitialLoad = false; }
    // Closes the windows before letting go of them, then runs events so that what the closing
    // posted is handled while the delegate and the temporary folder still exist.
    void TearDown() override {
        for (auto &window : windows) {
            if (window->window())
                window->window()->close();
        }
        windows.clear();
        QApplication::processEvents();
    }

    // A shown window holding a row per path, once its render has drawn them.
    ListWindow &open(const std::vector<fs::path> &files) {
        std::vector<Path> paths;
        for (const fs::path &file : files)
            paths.push_back(makePath(file.string()));
        return openPaths(paths);
    }
    // Takes ready-made paths, so that a test can supply ones with their own file system. The rows
    // are fired in before the window is shown; with no paths no event is fired at all.
    ListWindow &openPaths(const std::vector<Path> &paths) {
        auto window = std::make_shared<ListWindow>();
        if (!paths.empty())
            window->core->fire(ItemsAddedEvent(paths));
        window->showListWindow();
        windows.push_back(window);
        // The number is written without grouping, so this wait suits counts below a thousand: 1234
        // rows may be titled "Items: 1,234" and would not match.
        const QString title = QStringLiteral("Items: %1").arg(paths.size());
        // An EXPECT, since an ASSERT returns without a value and cannot be used in a function that
        // returns one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->window()->windowTitle() == title; }));
        settle();
        return *window;
    }

    // Lets posted renders and the selection events they cause run.
    static void settle() {
        // One pass is not enough, because a render can cause a selection event that posts another
        // render. Five rounds with a 10 ms wait each take at least 50 ms.
        for (int round = 0; round < 5; ++round) {
            QApplication::processEvents();
            QTest::qWait(10);
        }
    }

    // Looks a widget or action up by object name and type. The result is null when either does not
    // match, and most callers use it without a check.
    template <class T> static T *outlet(ListWindow &window, const char *name) {
        return window.window()->findChild<T *>(QString::fromLatin1(name));
    }
    static platform::OutlineView &outline(ListWindow &window) {
        return *outlet<platform::OutlineView>(window, "outlineView");
    }
    // As the tests below expect it: 0 without rows, 1 for a single selected row, 2 for several
    // selected rows or for rows with none selected.
    static int tab(ListWindow &window) {
        return outlet<QStackedWidget>(window, "detailsTabView")->currentIndex();
    }
    static std::string text(ListWindow &window, const char *label) {
        return outlet<QLabel>(window, label)->text().toStdString();
    }
    // Replaces the selection with the given root rows. They are added one at a time, so the window
    // may see intermediate selections; the final settle lets the details catch up with the last
    // one.
    static void selectRoots(ListWindow &window, std::initializer_list<int> rows) {
        auto &view = outline(window);
        view.selectionModel()->clearSelection();
        for (int row : rows)
            view.selectionModel()->select(view.model()->index(row, 0, {}),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        settle();
    }

    // Declared before the windows and so destroyed after them.
    AppDelegate delegate;
    TempDir temp;
    std::vector<std::shared_ptr<ListWindow>> windows;
};

TEST_F(ListWindowTest, AWindowWithoutRowsShowsTheFirstTabAndNoSelectionItems) {
    ListWindow &window = open({});
    EXPECT_EQ(window.window()->windowTitle(), "Items: 0");
    EXPECT_EQ(tab(window), 0);
    EXPECT_FALSE(outlet<QAction>(window, "moveItemsToolbarButton")->isEnabled());
    EXPECT_FALSE(outlet<QAction>(window, "copyItemsToolbarButton")->isEnabled());
    EXPECT_TRUE(outlet<QAction>(window, "addItemAction")->isEnabled());
}

TEST_F(ListWindowTest, OnlyTheFirstWindowWithRowsSelectsItsFirstRow) {
    // Undoes SetUp, which cleared the flag for this test too.
    ListWindow::isInitialLoad = true;
    const fs::path a = temp.file("a.txt", "alpha"), b = temp.file("b.txt");
    ListWindow &first = open({a, b});
    EXPECT_EQ(tab(first), 1);
    EXPECT_EQ(text(first, "selectedItemName"), "a.txt");
    // "alpha" is five bytes long, which the kilobyte figure rounds to zero while the exact count
    // stays visible.
    EXPECT_EQ(text(first, "selectedItemSize"), "0 KB (5 bytes)");

    // The flag is not touched between the two windows, so an empty selection here shows that the
    // first window used it up.
    ListWindow &second = open({a, b});
    EXPECT_EQ(tab(second), 2);
    EXPECT_EQ(text(second, "selectedItemsCountLabel"), "Items selected: 0");
    EXPECT_FALSE(outlet<QPushButton>(second, "multipleSelectionInfoButton")->isEnabled());
}

TEST_F(ListWindowTest, ToolbarItemsNeedingASelectionFollowIt) {
    ListWindow &window = open({temp.file("a"), temp.file("b"), temp.file("c"), temp.file("d")});
    struct Case {
        int tag;
        bool withoutSelection;
    };
    // Tags 0 to 2 are valid at any time, 3 to 5 need a selection. The tag -1 follows the selection
    // too, so it is invalid now and valid once rows are selected.
    const Case cases[] = {{0, true},  {1, true},  {2, true},  {3, false},
                          {4, false}, {5, false}, {-1, false}};
    for (const Case &item : cases)
        EXPECT_EQ(window.validateToolbarItem(item.tag), item.withoutSelection) << item.tag;

    selectRoots(window, {0, 2, 3});
    for (const Case &item : cases)
        EXPECT_TRUE(window.validateToolbarItem(item.tag)) << item.tag;
    EXPECT_EQ(tab(window), 2);
    EXPECT_EQ(text(window, "selectedItemsCountLabel"), "Items selected: 3");
    EXPECT_TRUE(outlet<QPushButton>(window, "multipleSelectionInfoButton")->isEnabled());
    EXPECT_TRUE(outlet<QAction>(window, "moveItemsToolbarButton")->isEnabled());
    EXPECT_TRUE(outlet<QAction>(window, "copyItemsToolbarButton")->isEnabled());
    EXPECT_TRUE(outlet<QAction>(window, "getInfoAction")->isEnabled());
}

TEST_F(ListWindowTest, TheTitleGroupsTheRowCountWhileTheSelectionCountIsPlain) {
    // Grouping depends on the default locale, so it is pinned: 1234 is written "1,234" in US
    // English on whatever machine the test runs.
    IcuDefaultLocale english("en_US");
    std::vector<fs::path> many;
    // The files are never created; a row per path is all that is counted.
    for (int i = 0; i < 1234; ++i)
        many.push_back(temp / ("missing-" + std::to_string(i)));
    // Built by hand because open() waits for an ungrouped title and would report a failure here.
    auto window = std::make_shared<ListWindow>();
    std::vector<Path> paths;
    for (const auto &file : many)
        paths.push_back(makePath(file.string()));
    window->core->fire(ItemsAddedEvent(paths));
    window->showListWindow();
    windows.push_back(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->window()->windowTitle() == "Items: 1,234"; }));
    outline(*window).selectAll();
    settle();
    EXPECT_EQ(text(*window, "selectedItemsCountLabel"), "Items selected: 1234");
}

TEST_F(ListWindowTest, ASelectedFolderIsMeasuredInTheBackground) {
    const fs::path folder = temp.folder("folder");
    temp.file("folder/one", "1");
    temp.file("folder/inner/two", "22");
    temp.file("folder/inner/deeper/three", "333");
    ListWindow &window = open({folder});
    selectRoots(window, {0});
    EXPECT_EQ(tab(window), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Everything below the folder counts, but not the folder itself: one, two and three are
        // the files, inner and deeper the folders.
        return text(window, "selectedItemSizePart2") == "for 5 items (3 files and 2 folders)";
    }));
    EXPECT_NE(text(window, "selectedItemSize"), "Calculating size...");
}

TEST_F(ListWindowTest, AMeasurementForARowNoLongerSelectedIsDropped) {
    const fs::path folder = temp.folder("big");
    // Many files make it likely that the walk is still going when the selection moves on.
    for (int i = 0; i < 2000; ++i)
        temp.file("big/f" + std::to_string(i), "x");
    const fs::path file = temp.file("small.txt", "abc");
    ListWindow &window = open({folder, file});
    auto &view = outline(window);
    // Selected directly, since selectRoots would settle for 50 ms or more and give the measurement
    // time to finish first.
    view.selectionModel()->select(view.model()->index(0, 0, {}),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // One pass lets the selection be rendered, which is what starts the measurement.
    QApplication::processEvents();
    view.selectionModel()->select(view.model()->index(1, 0, {}),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Leaves time for a late result to arrive. If it were not dropped, it would overwrite the size
    // of the file or fill in the second size label.
    QTest::qWait(500);
    settle();
    EXPECT_EQ(text(window, "selectedItemName"), "small.txt");
    EXPECT_EQ(text(window, "selectedItemSize"), "0 KB (3 bytes)");
    EXPECT_EQ(text(window, "selectedItemSizePart2"), "");
}

// Folders seen through a file system that notes each folder it lists and holds the first
// listing until let through, so that a measurement can be caught part way.
class HeldFirstListing {
public:
    HeldFirstListing() {
        // Called by whichever thread is about to list a folder, hence the lock around the shared
        // list.
        m_fileSystem->beforeListing = [this](const Path &folder) {
            bool first = false;
            {
                std::lock_guard lock(m_mutex);
                m_listed.push_back(folder.fsPath());
                // True for the very first listing alone; those that follow are noted and go
                // straight through.
                first = m_listed.size() == 1;
            }
            // The wait is outside the lock. Holding the lock here would block listed() on the main
            // thread, which then could never reach release().
            if (first)
                m_gate.waitUntilOpen();
        };
    }
    // The order matters. Opening the gate frees a walk that a failed assertion left waiting, the
    // pool then finishes with the hook, and only after that is the hook cleared. It has to be
    // cleared because paths share the file system and, in windows closed in TearDown, outlive this
    // object.
    ~HeldFirstListing() {
        release();
        QThreadPool::globalInstance()->waitForDone();
        m_fileSystem->beforeListing = nullptr;
    }

    // An ordinary path with its file system swapped, so that listing it goes through the hook
    // above.
    Path at(const fs::path &location) const {
        Path path = makePath(location.string());
        path.fileSystem = m_fileSystem;
        return path;
    }
    // The folder is noted before the wait at the gate, so success means the walk has reached its
    // first listing and cannot get past it until release().
    bool waitForFirstListing() {
        return QTest::qWaitFor([this] { return !listed().empty(); });
    }
    void release() { m_gate.open(); }
    // Returns a copy made under the lock, as a walk may be adding to the list at the same time.
    std::vector<std::string> listed() {
        std::lock_guard lock(m_mutex);
        return m_listed;
    }

private:
    const std::shared_ptr<ForwardingFileSystem> m_fileSystem =
        std::make_shared<ForwardingFileSystem>();
    std::mutex m_mutex;
    std::vector<std::string> m_listed;
    Gate m_gate;
};

TEST_F(ListWindowTest, AFolderRenderedAgainAndAgainIsMeasuredOnce) {
    const fs::path folder = temp.folder("folder");
    temp.file("folder/one", "1");
    temp.file("folder/inner/two", "22");
    HeldFirstListing held;
    ListWindow &window = openPaths({held.at(folder)});
    selectRoots(window, {0});
    ASSERT_TRUE(held.waitForFirstListing());
    // Every applied event renders the selected folder again.
    const auto renderAgain = [&] {
        for (int render = 0; render < 20; ++render)
            window.core->fire(ListWindowSelectionChangedEvent({held.at(folder)}));
        settle();
    };
    // Rendered twenty times while the walk is stuck in its first listing: the label must keep its
    // placeholder and no second walk may begin.
    renderAgain();
    EXPECT_EQ(text(window, "selectedItemSize"), "Calculating size...");
    held.release();
    // The files one and two and the folder inner.
    const std::string counted = "for 3 items (2 files and 1 folders)";
    ASSERT_TRUE(QTest::qWaitFor([&] { return text(window, "selectedItemSizePart2") == counted; }));
    const std::string size = text(window, "selectedItemSize");
    // Rendered again with the result known: the same figures must stay, without a new measurement.
    renderAgain();
    // A second walk, had one started, must have noted its folders before the list is compared.
    QThreadPool::globalInstance()->waitForDone();
    settle();
    EXPECT_EQ(text(window, "selectedItemSizePart2"), counted);
    EXPECT_EQ(text(window, "selectedItemSize"), size);
    // One listing for each of the two folders; a repeated measurement would show up as further
    // entries.
    EXPECT_EQ(held.listed(),
              (std::vector<std::string>{folder.string(), (folder / "inner").string()}));
}

TEST_F(ListWindowTest, AMeasurementNobodyWaitsForStopsBeforeTheNextFolder) {
    enum class End { SelectionMovesOn, WindowCloses, ApplicationEnds };
    const struct {
        const char *name;
        End end;
        std::string sizeShown;
    } cases[] = {
        {"moved-on", End::SelectionMovesOn, "0 KB (3 bytes)"},
        {"closed", End::WindowCloses, "Calculating size..."},
        // Quitting closes every window the application loop holds, before the wait for
        // the pool: a walk still running would hold the quit up.
        {"quit", End::ApplicationEnds, "Calculating size..."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        const fs::path folder = temp.folder(name);
        // Five subfolders give the walk somewhere to go. One that ran on would list six folders,
        // not just the top one.
        for (int sub = 0; sub < 5; ++sub)
            temp.file(name + "/sub" + std::to_string(sub) + "/f", "x");
        const fs::path file = temp.file(name + ".txt", "abc");
        HeldFirstListing held;
        ListWindow &window = openPaths({held.at(folder), makePath(file.string())});
        selectRoots(window, {0});
        ASSERT_TRUE(held.waitForFirstListing());
        // Each ending happens while the walk is held in its first listing, so the stop arrives
        // part way through it.
        switch (c.end) {
        case End::SelectionMovesOn: selectRoots(window, {1}); break;
        case End::WindowCloses: window.window()->close(); break;
        case End::ApplicationEnds:
            // The loop closes the windows it holds, so this one has to be handed to it first.
            delegate.eventLoop->keepUntilClosed(windows.back());
            delegate.eventLoop->closeAllWindows();
            break;
        }
        settle();
        // Released only after settling, so that the ending has been handled before the walk can
        // continue.
        held.release();
        QThreadPool::globalInstance()->waitForDone();
        settle();
        EXPECT_EQ(held.listed(), std::vector<std::string>{folder.string()});
        EXPECT_EQ(text(window, "selectedItemSizePart2"), "");
        // A closed window receives no result and keeps its placeholder, while the moved selection
        // shows the three bytes of the text file.
        EXPECT_EQ(text(window, "selectedItemSize"), c.sizeShown);
    }
}

// What a label's tooltip shows: a rich one as its plain text.
std::string shownToolTip(const QLabel &label) {
    const QString tip = label.toolTip();
    // Qt guesses whether a tooltip is rich text and draws it accordingly, so this makes the same
    // guess. A name like "report <b>draft&lt;2&gt;.txt" passed unescaped would be drawn as "report
    // draft<2>.txt", and the comparison with the real name would fail.
    if (!Qt::mightBeRichText(tip))
        return tip.toStdString();
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText().toStdString();
}

TEST_F(ListWindowTest, TheSelectedNameIsShownAsTextOnOneLineCutInTheMiddle) {
    // 251 letters and ".txt" make 255 bytes, the usual limit for one file name.
    const std::string longName = std::string(251, 'n') + ".txt";
    // A newline is expected as the visible return symbol U+23CE, which keeps the label on one
    // line.
    const struct {
        const char *label;
        std::string name;
        std::string shown;
    } cases[] = {
        {"markup", "report <b>draft&lt;2&gt;.txt", "report <b>draft&lt;2&gt;.txt"},
        {"a newline", "two\nlines.txt", "two\u23CElines.txt"},
        {"255 bytes", longName, longName},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ListWindow &window = open({temp.file(c.name)});
        // Taken before the selection, when the name has not been shown yet.
        const int width = window.window()->width();
        selectRoots(window, {0});
        const QLabel &name = *outlet<QLabel>(window, "selectedItemName");
        EXPECT_EQ(name.textFormat(), Qt::PlainText);
        EXPECT_EQ(shownToolTip(name), c.shown) << "the whole name";
        EXPECT_EQ(window.window()->width(), width) << "a long name does not widen the window";
        const QString shown = name.text();
        // The long name has to be cut to fit: an ellipsis in the middle, with the beginning and
        // the extension still readable. The tooltip checked above still holds it whole.
        if (c.name == longName) {
            EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(shown.startsWith(QStringLiteral("nnn")));
            EXPECT_TRUE(shown.endsWith(QStringLiteral("n.txt")));
            EXPECT_LE(name.fontMetrics().horizontalAdvance(shown), name.contentsRect().width());
        } else {
            EXPECT_EQ(shown.toStdString(), c.shown);
        }
        window.window()->close();
    }
}

TEST_F(ListWindowTest, AFolderRowRebuiltForAMovedEntryStaysOpenWithItsSelection) {
    const fs::path folder = temp.folder("folder");
    temp.file("folder/x");
    const fs::path y = temp.file("folder/y");
    ListWindow &window = open({folder, temp.file("b")});
    auto &view = outline(window);
    view.expand(view.model()->index(0, 0, {}));
    // Selects the folder's first entry, x. With the folder open the rows are folder, x, y, b.
    view.selectionModel()->select(view.model()->index(0, 0, view.model()->index(0, 0, {})),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    settle();
    ASSERT_EQ(view.numberOfRows(), 4);
    // Moving an entry leaves the root count and so the title unchanged, so the replaced item in
    // row 0 is what tells that the new rows are drawn.
    const platform::OutlineItem before = view.itemAtRow(0);

    fs::rename(y, temp / "y moved out");
    window.core->fire(ItemsMoved(std::unordered_map<Path, Path>{
        {makePath(y.string()), makePath((temp / "y moved out").string())}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.itemAtRow(0) != before; }));
    settle();

    // The row is a new object, so its open state and the selected entry must have been carried
    // over from the old one.
    EXPECT_TRUE(view.isExpanded(view.model()->index(0, 0, {})));
    EXPECT_EQ(view.numberOfRows(), 3) << "folder, x, b: the moved entry is gone";
    ASSERT_EQ(view.selectedItems().size(), 1u);
    EXPECT_EQ(pathListItem(view.selectedItems().front())->name(), "x");
}

TEST_F(ListWindowTest, AFileWhoseDatesCannotBeReadShowsUnknown) {
    // The file is never created, yet the path still gets a row that can be selected.
    ListWindow &window = open({temp / "gone since it was chosen"});
    selectRoots(window, {0});
    EXPECT_EQ(text(window, "selectedItemCreationDate"), "Unknown");
    EXPECT_EQ(text(window, "selectedItemModifiedDate"), "Unknown");
    EXPECT_EQ(text(window, "selectedItemKind"), "Unknown File Type");
}

TEST_F(ListWindowTest, RemovingTakesTheSelectedRowsAwayAndLeavesTheFiles) {
    const fs::path a = temp.file("a"), b = temp.file("b"), c = temp.file("c");
    ListWindow &window = open({a, b, c});
    selectRoots(window, {0, 2});
    outlet<QAction>(window, "removeItemAction")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.window()->windowTitle() == "Items: 1"; }));
    // With a and c gone, b moves up from row 1 to row 0.
    EXPECT_EQ(pathListItem(outline(window).itemAtRow(0))->name(), "b");
    EXPECT_TRUE(fs::exists(a));
    EXPECT_TRUE(fs::exists(c));
}

TEST_F(ListWindowTest, ADropAddsTheLocalFilesOnly) {
    // "#" and "?" have their own meaning in a URL, so the row must give back the decoded name and
    // not a shortened one.
    const fs::path a = temp.file("a #1?.txt"), b = temp.file("b");
    ListWindow &window = open({});
    QMimeData data;
    // Of the four URLs the web address and the file on another host must be refused. Both carry
    // the path of b, so accepting either would give more than two rows.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a.string())),
                  QUrl(QStringLiteral("https://example.org") + QString::fromStdString(b.string())),
                  QUrl(QStringLiteral("file://otherhost") + QString::fromStdString(b.string())),
                  QUrl::fromLocalFile(QString::fromStdString(b.string()))});
    auto *target = outlet<FileDropDestination>(window, "dragAndDropDestination");
    // The source offers copy and move. The target must answer copy, since a source told "move" may
    // remove its own files.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    // Called through QObject, where event() is public; QWidget makes it protected.
    static_cast<QObject *>(target)->event(&drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    // The rows do not arrive with the event itself, so the title is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.window()->windowTitle() == "Items: 2"; }));
    EXPECT_EQ(pathListItem(outline(window).itemAtRow(0))->source().fsPath(), a.string());
    EXPECT_EQ(pathListItem(outline(window).itemAtRow(1))->source().fsPath(), b.string());
}

TEST_F(ListWindowTest, ControlWClosesTheWindowAndTheApplicationLetsItGo) {
    // The loop has to be running for a closed window to be taken off its list; it is disposed at
    // the end, while the delegate still exists.
    auto loop = delegate.eventLoop->start(platform::reactive::MainScheduler::instance());
    // Ctrl+W is the File menu's Close, which the menu-bar window holds.
    auto menuBar = platform::loadMenuBarWindow();
    ASSERT_TRUE(menuBar);
    menuBar->show();
    ListWindow &window = open({temp.file("a")});
    // Puts the window on the application's list, which the last check expects to become empty
    // again.
    keepUntilClosed(windows.back());
    // Qt matches shortcuts for the active window, so a key sent earlier could be missed.
    window.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
    QTest::keyClick(window.window(), Qt::Key_W);
    settle();
    EXPECT_TRUE(window.window()->isVisible()) << "w alone does nothing";
    QTest::keyClick(window.window(), Qt::Key_W, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(window.window()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate.eventLoop->activeControllers.empty(); }));
    loop.dispose();
}

TEST_F(ListWindowTest, ADropStillBeingAddedWhenTheWindowClosesLetsTheWindowGoOnTheMainThread) {
    auto loop = delegate.eventLoop->start(platform::reactive::MainScheduler::instance());
    const fs::path folder = temp / "many";
    fs::create_directory(folder);
    QList<QUrl> urls;
    // Thousands of real files keep the drop busy long enough for the window to close in the middle
    // of it.
    for (int i = 0; i < 5000; ++i)
        urls.append(QUrl::fromLocalFile(
            QString::fromStdString(temp.file("many/f" + std::to_string(i)).string())));
    // Not stored in the fixture's list, whose reference would keep the controller alive and the
    // destroyed signal from coming.
    auto controller = std::make_shared<ListWindow>();
    controller->showListWindow();
    std::weak_ptr<ListWindow> weak = controller;
    std::atomic<bool> controllerOnMain = false, windowOnMain = false;
    std::atomic<int> gone = 0;
    // Stores the thread check before counting up, so once the count reaches two both flags are
    // final.
    const auto recordOn = [&gone](std::atomic<bool> &onMain) {
        return [&gone, &onMain] {
            onMain = platform::dispatch::isMainThread();
            ++gone;
        };
    };
    // Connected without a context object, so the function runs directly on the thread that
    // destroys the controller, which is the thread to be recorded.
    QObject::connect(controller.get(), &QObject::destroyed, recordOn(controllerOnMain));
    QObject::connect(controller->window(), &QObject::destroyed, recordOn(windowOnMain));
    // Gives away the test's only strong reference; from here on the window is reached through the
    // weak one.
    keepUntilClosed(std::move(controller));

    QMimeData data;
    data.setUrls(urls);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    auto *target = weak.lock()->window()->findChild<FileDropDestination *>();
    static_cast<QObject *>(target)->event(&drop);
    ASSERT_TRUE(drop.isAccepted());
    // Closed at once, without running events in between, so the added rows have had no chance to
    // be drawn.
    weak.lock()->window()->close();

    // One signal from the controller and one from its window, in either order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.load() == 2; }, 10000));
    EXPECT_TRUE(controllerOnMain);
    EXPECT_TRUE(windowOnMain);
    // The pool must be idle before the loop is disposed and the temporary files are deleted.
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 10000));
    loop.dispose();
}

TEST_F(ListWindowTest, RowsWithoutASelectionLeaveMoveAndCopyDisabledAtLoad) {
    // The first-row selection is off here, so having rows must not be enough to enable the two
    // actions.
    ListWindow &window = open({temp.file("a"), temp.file("b")});
    EXPECT_EQ(outline(window).numberOfSelectedRows(), 0);
    EXPECT_FALSE(outlet<QAction>(window, "moveItemsToolbarButton")->isEnabled());
    EXPECT_FALSE(outlet<QAction>(window, "copyItemsToolbarButton")->isEnabled());
}

TEST_F(ListWindowTest, ADropOfNoFilesLeavesTheRowsAsTheyAre) {
    const fs::path a = temp.file("a"), b = temp.file("b");
    ListWindow &window = open({a, b});
    auto *target = outlet<FileDropDestination>(window, "dragAndDropDestination");
    ASSERT_TRUE(target->delegate);
    // The drop view hands its files over on the background pool.
    std::thread([delegate = target->delegate] { delegate->dropped({}); }).join();
    settle();
    EXPECT_EQ(window.window()->windowTitle(), "Items: 2");
    EXPECT_EQ(pathListItem(outline(window).itemAtRow(0))->source().fsPath(), a.string());
    EXPECT_EQ(pathListItem(outline(window).itemAtRow(1))->source().fsPath(), b.string());
}

// Until the pool is idle and what it posted to the main thread has run, over as many
// rounds as work passes between them. The pool's work may wait for the main thread, so
// the main thread goes on running events meanwhile.
void drainWork() {
    // One idle moment proves little, as a posted event may start new pool work; each round waits
    // for the pool and then runs what it posted. A failed wait ends this function but not the test
    // calling it.
    for (int round = 0; round < 6; ++round) {
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 5000));
        QApplication::processEvents();
    }
}

TEST_F(ListWindowTest, CopyAndMoveTakeTheSelectedRowsToTheChosenFolder) {
    for (const char *action : {"copyItemsToolbarButton", "moveItemsToolbarButton"}) {
        SCOPED_TRACE(action);
        const std::string name = action;
        // The action's name is part of each file name, so the two rounds do not meet each other's
        // files in the shared folder.
        const fs::path a = temp.file(name + "-a", "one"), b = temp.file(name + "-b", "two");
        const fs::path c = temp.file(name + "-c", "three");
        const fs::path destination = temp.folder(name + "-destination");
        // Has to exist before the action is triggered, as it answers the folder panel with the
        // destination and keeps a record of being asked.
        PanelAnswerer answerer(std::vector<std::string>{destination.string()});
        ListWindow &window = open({a, b, c});
        // b lies between the selected rows and is left out, to show that the action does not take
        // the whole list.
        selectRoots(window, {0, 2});
        ASSERT_TRUE(outlet<QAction>(window, action)->isEnabled());

        outlet<QAction>(window, action)->trigger();
        drainWork();
        settle();

        EXPECT_EQ(answerer.asked.size(), 1u);
        const bool moving = name == "moveItemsToolbarButton";
        EXPECT_EQ(contentsOfFile(destination / a.filename()), "one");
        EXPECT_EQ(contentsOfFile(destination / c.filename()), "three");
        EXPECT_FALSE(fs::exists(destination / b.filename()));
        // Moving takes the originals away and copying keeps them, while b stays in both cases.
        EXPECT_EQ(fs::exists(a), !moving);
        EXPECT_EQ(fs::exists(c), !moving);
        EXPECT_TRUE(fs::exists(b));
    }
}

TEST_F(ListWindowTest, OpenAndPropertiesActOnTheSelectedRows) {
    // Points the session bus at a socket path inside the temporary folder, so that the test does
    // not talk to the desktop's real file manager.
    platform::file_manager_service::ScopedSessionBus noBus("unix:path=" +
                                                           (temp / "no-bus").string());
    std::vector<QUrl> opened;
    // Records the URL and reports success in place of starting an application.
    platform::workspace::ScopedDefaultApplication opener([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    const fs::path a = temp.file("a"), b = temp.file("b"), c = temp.file("c");
    ListWindow &window = open({a, b, c});
    selectRoots(window, {1, 2});

    outlet<QAction>(window, "openAction")->trigger();
    drainWork();
    EXPECT_EQ(opened, (std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(b.string())),
                                         QUrl::fromLocalFile(QString::fromStdString(c.string()))}));

    // Starts after the open action, so its messages are not collected.
    LogCapture log;
    outlet<QAction>(window, "finderInfoAction")->trigger();
    drainWork();
    std::vector<std::string> scripts;
    // Other debug messages may appear in between; the matching ones must come once per selected
    // file and in row order.
    for (const std::string &text : log.texts(platform::log::Severity::Debug))
        if (text.starts_with("script created successfully."))
            scripts.push_back(text);
    EXPECT_EQ(scripts,
              (std::vector<std::string>{"script created successfully. path=[" + b.string() + "]",
                                        "script created successfully. path=[" + c.string() + "]"}));
    // Dismisses message boxes the action may have left on screen, so that none remains for later
    // tests.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *alert = qobject_cast<QMessageBox *>(widget); alert && alert->isVisible())
            alert->done(0);
}

TEST_F(ListWindowTest, ToolbarTagsThreeAndFiveOpenAnInfoWindowOnTheSelection) {
    ListWindow &window = open({temp.file("a"), temp.file("b"), temp.file("c")});
    selectRoots(window, {0, 2});
    // A reference to the live list. The list window was not handed to the loop, so an entry
    // appearing here is the one the toolbar opened.
    auto &opened = delegate.eventLoop->activeControllers;
    for (int tag : {3, 5}) {
        opened.clear();
        window.onToolbarItemSelected(tag);
        // The info window does not open within the call, so its entry is waited for; the tag is
        // printed on failure.
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; })) << tag;
        auto *info = dynamic_cast<FileInfoWindowController *>(opened.front().get());
        ASSERT_NE(info, nullptr);
        // Rows 0 and 2 were selected, so a and c are expected in row order, without b.
        EXPECT_EQ(info->state->files, (std::vector<Path>{makePath((temp / "a").string()),
                                                         makePath((temp / "c").string())}));
        info->window()->close();
    }
    opened.clear();
    window.onToolbarItemSelected(6);
    // Nothing can be waited for when nothing should happen, so a fixed pause gives an unwanted
    // window time to appear.
    QTest::qWait(200);
    EXPECT_TRUE(opened.empty());
}

} // namespace
