#include "list_window/list_window_commands.h"

#include "platform/error.h"
#include "platform/fs/file_manager.h"
#include "platform/fs/recycler.h"
#include "platform/runtime/dispatch.h"
#include "platform/ui/open_panel.h"
#include "support/log_capture.h"
#include "support/panel_answerer.h"
#include "support/path_at.h"
#include "support/temp_dir.h"

#include <QTest>
#include <QThreadPool>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::log::Severity;

namespace {

using Rows = std::vector<PathListItem *>;

// Moves each item into a folder of its own, as the Trash would, but for the items it
// refuses; answers on the background pool, as the workspace's recycler does.
class FakeRecycler final : public platform::Recycler {
public:
    FakeRecycler(fs::path trash, std::set<std::string> refused)
        : m_trash(std::move(trash)), m_refused(std::move(refused)) {}

    void recycle(std::vector<std::string> paths, platform::RecycleCompletion completion) override {
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(paths);
        }
        platform::dispatch::background([this, paths, completion = std::move(completion)] {
            platform::RecycledItems recycled;
            std::optional<platform::Error> error;
            for (const std::string &path : paths) {
                if (m_refused.count(path)) {
                    if (!error)
                        error = platform::Error::posix(EACCES);
                    continue;
                }
                const fs::path now = m_trash / fs::path(path).filename();
                fs::rename(path, now);
                recycled.emplace_back(path, now.string());
            }
            completion(std::move(recycled), std::move(error));
            m_answered = true;
        });
    }

    std::vector<std::vector<std::string>> requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    /// The completion has returned, and with it the events it fired.
    bool answered() const { return m_answered; }

private:
    const fs::path m_trash;
    const std::set<std::string> m_refused;
    mutable std::mutex m_mutex;
    std::vector<std::vector<std::string>> m_requests;
    std::atomic<bool> m_answered = false;
};

std::vector<std::string> fsPathsOf(const std::vector<Path> &paths) {
    std::vector<std::string> fsPaths;
    for (const Path &path : paths)
        fsPaths.push_back(path.fsPath());
    return fsPaths;
}

// A window's container over files "a", "b" and "c" and the folder "folder", whose state
// was last updated long ago.
class ListWindowCommandsTest : public ::testing::Test {
protected:
    ListWindowCommandsTest() {
        ListWindowState initial;
        initial.lastUpdated = {};
        store = std::make_shared<ListWindowStore>(initial);
    }
    // The pool may still run a fake's answer, which moves files of the fixture's folder.
    ~ListWindowCommandsTest() override { QThreadPool::globalInstance()->waitForDone(); }

    Rows rows() const {
        Rows current;
        for (const auto &row : *store->state().dataSource->items())
            current.push_back(row.get());
        return current;
    }
    std::vector<Path> sources() const {
        std::vector<Path> paths;
        for (const PathListItem *row : rows())
            paths.push_back(row->source());
        return paths;
    }
    [[nodiscard]] bool waitFor(const std::function<bool()> &condition) const {
        return QTest::qWaitFor(condition, 5000);
    }
    // The panel has answered and whatever its answer handed to the pool has run.
    [[nodiscard]] bool waitForTheAnswer(const PanelAnswerer &answerer) const {
        return waitFor([&] { return !answerer.asked.empty(); }) &&
               QThreadPool::globalInstance()->waitForDone(5000);
    }
    // Waits for the recycle alert, checks its title, closes it and answers its text.
    static std::string dismissAlert() {
        QMessageBox *alert = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                    alert = box;
            return alert != nullptr;
        }));
        if (!alert)
            return {};
        EXPECT_EQ(alert->text(), "Not all items could be moved to the Trash.");
        const std::string text = alert->informativeText().toStdString();
        alert->buttons().front()->click();
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
        return text;
    }

    std::shared_ptr<FakeRecycler> installRecycler(std::set<std::string> refused = {}) {
        auto recycler = std::make_shared<FakeRecycler>(dir.folder("trash"), std::move(refused));
        m_recyclerSeam.emplace(recycler);
        return recycler;
    }

    TempDir dir;
    const Path a = pathAt(dir.file("a"));
    const Path b = pathAt(dir.file("b"));
    const Path c = pathAt(dir.file("c"));
    const Path folder = pathAt(dir.folder("folder"));
    std::shared_ptr<ListWindowStore> store;

private:
    std::optional<platform::ScopedRecycler> m_recyclerSeam;
};

std::vector<Path> entriesOf(const Path &folder) {
    std::vector<Path> entries;
    for (const std::string &name : platform::file_manager::contentsOfDirectory(folder.fsPath()))
        entries.push_back(folder.child(name));
    return entries;
}

} // namespace

TEST_F(ListWindowCommandsTest, CancelledPanelAddsNothingAndLogsNothing) {
    const struct {
        const char *label;
        platform::StoreCommandPtr<ListWindowState> command;
        platform::OpenPanelOptions options;
    } cases[] = {
        {"items",
         std::make_shared<const SelectItemsToAdd>(),
         {.showsHiddenFiles = true,
          .allowsMultipleSelection = true,
          .canChooseDirectories = true,
          .canChooseFiles = true}},
        {"folders' contents",
         std::make_shared<const SelectContainersToAdd>(),
         {.showsHiddenFiles = true,
          .allowsMultipleSelection = true,
          .canChooseDirectories = true,
          .canChooseFiles = false}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        PanelAnswerer answerer(std::nullopt);
        LogCapture log;

        store->fire(test.command);

        ASSERT_TRUE(waitForTheAnswer(answerer));
        ASSERT_EQ(answerer.asked.size(), 1u);
        EXPECT_EQ(answerer.asked.front(), test.options);
        EXPECT_TRUE(rows().empty());
        EXPECT_TRUE(log.entries().empty());
    }
}

TEST_F(ListWindowCommandsTest, ChosenItemsBecomeRootRowsInThePanelsOrder) {
    dir.file("folder/inside");
    const std::vector<Path> chosen = {b, folder, a};
    PanelAnswerer answerer(fsPathsOf(chosen));
    LogCapture log(Severity::Debug);

    store->fire(SelectItemsToAdd());

    ASSERT_TRUE(waitFor([&] { return !rows().empty(); }));
    ASSERT_TRUE(waitForTheAnswer(answerer));
    EXPECT_EQ(sources(), chosen);
    const std::string passed = "passing msg to event loop. message=[" + b.description() + ", " +
                               folder.description() + ", " + a.description() + "]";
    const auto debug = log.texts(Severity::Debug);
    EXPECT_EQ(std::count(debug.begin(), debug.end(), passed), 1);
}

TEST_F(ListWindowCommandsTest, ChosenFoldersAddTheirEntriesInTurn) {
    dir.file("folder/.hidden");
    dir.file("folder/visible");
    dir.file("folder/sub/deeper");
    const Path second = pathAt(dir.file("second/only").parent_path());
    const struct {
        const char *label;
        std::vector<Path> chosen;
    } cases[] = {{"one folder", {folder}}, {"two folders", {second, folder}}};
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        store->fire(ItemsRemovedEvent(sources(), false));
        std::vector<Path> expected;
        for (const Path &chosen : test.chosen)
            for (const Path &entry : entriesOf(chosen))
                expected.push_back(entry);
        PanelAnswerer answerer(fsPathsOf(test.chosen));

        store->fire(SelectContainersToAdd());

        ASSERT_TRUE(waitFor([&] { return !rows().empty(); }));
        ASSERT_TRUE(waitForTheAnswer(answerer));
        EXPECT_EQ(fsPathsOf(sources()), fsPathsOf(expected));
    }
}

TEST_F(ListWindowCommandsTest, EmptyChosenFolderStillUpdatesTheState) {
    store->fire(ItemsAddedEvent({a}));
    const Rows before = rows();
    const auto updatedBefore = store->state().lastUpdated;
    auto updates = std::make_shared<std::atomic<int>>(0);
    store->subscribe([updates](const ListWindowState &) { ++*updates; });
    PanelAnswerer answerer(std::vector<std::string>{folder.fsPath()});

    store->fire(SelectContainersToAdd());

    ASSERT_TRUE(waitFor([&] { return *updates > 0; }));
    ASSERT_TRUE(waitForTheAnswer(answerer));
    EXPECT_EQ(*updates, 1);
    EXPECT_EQ(rows(), before);
    EXPECT_GT(store->state().lastUpdated, updatedBefore);
}

// The selection is taken when the command is made; the outline may show another by the
// time it runs, or none at all.
TEST_F(ListWindowCommandsTest, RemovesTheRowsOfTheSelectionItWasMadeWith) {
    const struct {
        const char *label;
        bool trash;
        bool withView;
    } cases[] = {
        {"kept in place, another row selected", false, true},
        {"trashed, another row selected", true, true},
        {"kept in place, no view", false, false},
        {"trashed, no view", true, false},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        TempDir files;
        const Path first = pathAt(files.file("first"));
        const Path second = pathAt(files.file("second"));
        const Path third = pathAt(files.file("third"));
        auto container = std::make_shared<ListWindowStore>(ListWindowState());
        container->fire(ItemsAddedEvent({first, second, third}));
        platform::OutlineView view;
        if (test.withView) {
            const ListWindowState state = container->state();
            view.setDataSource(state.dataSource);
            view.setColumns({{"name", "Name"}});
            state.dataSource->showLatestItems();
            view.reloadData();
            view.selectOnlyRow(1);
            container->fire(ListWindowLoadedEvent(&view));
        }
        auto recycler = installRecycler();

        container->fire(RemoveSelectedItems(test.trash, {third, first}));

        const auto remaining = [&] {
            std::vector<Path> paths;
            for (const auto &row : *container->state().dataSource->items())
                paths.push_back(row->source());
            return paths;
        };
        ASSERT_TRUE(waitFor([&] { return remaining().size() < 3; }));
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
        EXPECT_EQ(remaining(), std::vector<Path>{second});
        const auto requests = recycler->requests();
        if (test.trash) {
            EXPECT_EQ(requests,
                      (std::vector<std::vector<std::string>>{{third.fsPath(), first.fsPath()}}));
        } else {
            EXPECT_TRUE(requests.empty());
            for (const Path &path : {first, second, third})
                EXPECT_TRUE(fs::exists(path.fsPath())) << path.fsPath();
        }
    }
}

TEST_F(ListWindowCommandsTest, RecycledItemsLeaveAndAreLogged) {
    store->fire(ItemsAddedEvent({a, b, c}));
    const Rows before = rows();
    auto recycler = installRecycler();
    LogCapture log(Severity::Debug);

    store->fire(RemoveSelectedItems(true, {c, a}));

    ASSERT_TRUE(waitFor([&] { return recycler->answered(); }));
    EXPECT_EQ(recycler->requests(),
              (std::vector<std::vector<std::string>>{{c.fsPath(), a.fsPath()}}));
    EXPECT_EQ(rows(), Rows{before[1]});
    const std::string recycled =
        "recycled items successfully. items=[" + c.description() + ", " + a.description() + "]";
    const auto debug = log.texts(Severity::Debug);
    EXPECT_EQ(std::count(debug.begin(), debug.end(), recycled), 1);
    EXPECT_TRUE(log.texts(Severity::Error).empty());
}

TEST_F(ListWindowCommandsTest, FailedItemKeepsItsRowWhileTheOthersLeave) {
    store->fire(ItemsAddedEvent({a, b, c}));
    const Rows before = rows();
    auto recycler = installRecycler({b.fsPath()});
    LogCapture log;

    store->fire(RemoveSelectedItems(true, {a, b, c}));

    ASSERT_TRUE(waitFor([&] { return recycler->answered(); }));
    EXPECT_EQ(rows(), Rows{before[1]});
    const auto errors = log.texts(Severity::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors.front().starts_with("failed to recycle items. item=")) << errors.front();
    EXPECT_NE(errors.front().find(platform::posixErrorText(EACCES)), std::string::npos)
        << errors.front();
    // The reason as a user reads it, and the one item that stayed, by its path.
    EXPECT_EQ(dismissAlert(), platform::posixErrorText(EACCES) + "\n\n" + b.description());
}

TEST_F(ListWindowCommandsTest, NothingRecycledChangesNoRow) {
    store->fire(ItemsAddedEvent({a, b, c}));
    const Rows before = rows();
    auto recycler = installRecycler({a.fsPath(), c.fsPath()});

    store->fire(RemoveSelectedItems(true, {a, c}));

    ASSERT_TRUE(waitFor([&] { return recycler->answered(); }));
    EXPECT_EQ(rows(), before);
    dismissAlert();
}

// A folder's path may end in a slash, as a dropped folder's URL can.
TEST_F(ListWindowCommandsTest, RecycledEntryOfAFolderRowRebuildsThatRow) {
    const struct {
        const char *label;
        Path folderRow;
    } cases[] = {{"folder", folder}, {"folder ending in a slash", makePath(folder.fsPath() + "/")}};
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        for (const char *name : {"x", "y", "z"})
            dir.file(std::string("folder/") + name);
        store->fire(ItemsRemovedEvent(sources(), false));
        store->fire(ItemsAddedEvent({a, test.folderRow, b}));
        const Rows before = rows();
        ASSERT_EQ(before[1]->childCount, 3);
        auto recycler = installRecycler();

        store->fire(RemoveSelectedItems(true, {test.folderRow.child("y")}));

        ASSERT_TRUE(waitFor([&] { return recycler->answered(); }));
        const Rows after = rows();
        ASSERT_EQ(sources(), (std::vector<Path>{a, test.folderRow, b}));
        EXPECT_EQ(after[0], before[0]);
        EXPECT_NE(after[1], before[1]);
        EXPECT_EQ(after[1]->childCount, 2);
        EXPECT_EQ(after[2], before[2]);
    }
}
