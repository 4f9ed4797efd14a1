/*
 * Fires the application's global commands on a store and checks what comes out: windows, panels
 * asked, log lines, alerts, files on disk and programs started. The fixture runs the delegate's
 * event loop, so a command's windows land in activeControllers, where the helpers look for them. A
 * test installs its substitutes for panel, log, bus or default application first, then fires, then
 * has to drain() before it checks, because the work passes between the thread pool and the main
 * thread. Rows of a table share one fixture, so windows and alerts of one row are dismissed before
 * the next.
 */
#include "app/global_commands.h"

#include "app/app_delegate.h"
#include "app/register_interface_classes.h"
#include "info_window/file_info_window_controller.h"
#include "list_window/list_window.h"
#include "platform/error.h"
#include "platform/runtime/reactive/scheduler.h"
#include "platform/ui/apple_script.h"
#include "platform/ui/file_manager_service.h"
#include "platform/ui/open_panel.h"
#include "platform/ui/workspace.h"
#include "support/log_capture.h"
#include "support/panel_answerer.h"
#include "support/path_at.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QThreadPool>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;
using platform::log::Severity;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// A state with no selection, as the application-wide one.
struct PlainState {
    // Ignores the event. The type does not derive from SelectableFileState either, so a command
    // fired on it has no selection to fall back on.
    void apply(const platform::StoreEvent &) {}
};

// A window's state: a fixed selection, and every ItemsMoved it was given.
struct SelectingState final : SelectableFileState {
    // The order given here is the order selectedItems() returns, and the tests compare it with the
    // order of rows, files and log lines.
    explicit SelectingState(std::vector<Path> selected) : selection(std::move(selected)) {}

    std::vector<Path> selection;
    // One map per event, from the old path to the new one. Two items moved under one event give
    // one map with two entries, not two maps.
    std::vector<std::unordered_map<Path, Path>> moves;

    void apply(const platform::StoreEvent &event) {
        // Events of other types give a null pointer here and leave no trace.
        if (const auto *moved = dynamic_cast<const ItemsMoved *>(&event))
            moves.push_back(moved->items);
    }
    std::vector<Path> selectedItems() const override { return selection; }
};

// What a command must ask for when it needs files: several at once, folders included. The tests
// compare whole option sets, so one changed flag fails them.
constexpr platform::OpenPanelOptions kFilesPanel{.showsHiddenFiles = true,
                                                 .allowsMultipleSelection = true,
                                                 .canChooseDirectories = true,
                                                 .canChooseFiles = true};
// What copy and move must ask for: a single folder as the destination, and no files.
constexpr platform::OpenPanelOptions kFolderPanel{.showsHiddenFiles = true,
                                                  .allowsMultipleSelection = false,
                                                  .canChooseDirectories = true,
                                                  .canChooseFiles = false};

// Keeps the order, since the tests check that a panel's choice is used in the order it was made.
std::vector<std::string> fsPathsOf(const std::vector<Path> &paths) {
    std::vector<std::string> fsPaths;
    for (const Path &path : paths)
        fsPaths.push_back(path.fsPath());
    return fsPaths;
}

// Counts only visible boxes, so an alert that was closed with done() but not yet deleted is no
// longer reported.
std::vector<QMessageBox *> shownAlerts() {
    std::vector<QMessageBox *> alerts;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            alerts.push_back(box);
    return alerts;
}

// Files "a", "b" and "c" and the empty folder "destination"; an application delegate
// whose running loop keeps the windows the commands open, and lets go of those closed.
class GlobalCommandsRun : public testing::Test {
protected:
    static void SetUpTestSuite() { registerInterfaceClasses(); }

    // The loop can be started in the initialiser list because delegate is declared before m_loop
    // and so already exists.
    GlobalCommandsRun()
        : m_loop(delegate.eventLoop->start(platform::reactive::MainScheduler::instance())) {}
    // The order matters: pending work is finished first, so that it cannot open a window later,
    // and the windows are closed while the loop still runs. Only then is the loop stopped and what
    // is left on the screen removed.
    ~GlobalCommandsRun() override {
        // EXPECT and not ASSERT, as the fatal form cannot be used in a destructor. The cleanup
        // below goes on even when the wait times out.
        EXPECT_TRUE(drain());
        closeWindows();
        m_loop.dispose();
        // Message boxes belong to the whole application, so one left open would be counted by
        // shownAlerts() in the next test.
        for (QMessageBox *alert : shownAlerts())
            alert->done(0);
        // Destroys the widgets given to deleteLater() now, instead of when an event loop next gets
        // to them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Controllers without a window are skipped. Clearing the list afterwards lets the next row
    // start from zero, which infoWindowFiles() and listWindowRows() need, as they accept exactly
    // one controller.
    void closeWindows() {
        for (const auto &controller : openedWindows())
            if (controller->window())
                controller->window()->close();
        delegate.eventLoop->activeControllers.clear();
    }

    // Builds a new store for each command, so no state carries over from an earlier one. Keeping
    // the store in firedOn holds it alive after this call returns, so that its state can be read
    // once drain() is done.
    template <class S> void fire(S state, GlobalCommands<S> command) {
        auto container = std::make_shared<platform::Store<S>>(std::move(state));
        container->fire(std::move(command));
        firedOn = container;
    }
    /// The container the last command was fired on.
    template <class S> std::shared_ptr<platform::Store<S>> container() const {
        // The cast is unchecked: S has to be the state type of the last fire(), as firedOn has
        // forgotten it.
        return std::static_pointer_cast<platform::Store<S>>(firedOn);
    }

    // Until the pool is idle and the main thread's posted calls have run, over as many
    // rounds as work passes between them: command, panel, answer, callback, window.
    [[nodiscard]] static bool drain() {
        // One idle pool is not the end of the work: a call run by processEvents() may give the
        // pool a new task, which the next round then waits for. Each wait lasts at most 5 seconds,
        // and the first that times out ends the whole with false.
        for (int round = 0; round < 6; ++round) {
            if (!QTest::qWaitFor(
                    [] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 5000))
                return false;
            QCoreApplication::processEvents();
        }
        return true;
    }

    // This is the delegate's own list and not a copy, so it changes as windows open and as
    // closeWindows() clears it.
    const std::vector<std::shared_ptr<platform::WindowController>> &openedWindows() const {
        return delegate.eventLoop->activeControllers;
    }
    // The files of the one info window opened; empty when there is not exactly one.
    std::vector<Path> infoWindowFiles() const {
        if (openedWindows().size() != 1)
            return {};
        auto controller = std::dynamic_pointer_cast<FileInfoWindowController>(openedWindows()[0]);
        // An empty result can also mean that the one window is of another kind or has no state
        // yet. A test that expects no window therefore checks openedWindows() itself.
        return controller && controller->state ? controller->state->files : std::vector<Path>{};
    }
    // The root rows of the one list window opened; absent when there is not exactly one.
    std::optional<std::vector<Path>> listWindowRows() const {
        // Absent and empty differ here: a list window without rows gives an empty vector, while no
        // window, several windows or one of another kind give nullopt.
        if (openedWindows().size() != 1)
            return std::nullopt;
        auto window = std::dynamic_pointer_cast<ListWindow>(openedWindows()[0]);
        if (!window)
            return std::nullopt;
        std::vector<Path> rows;
        // Reads the top level only, in the order of the data source; children of a row are not
        // visited.
        for (const auto &row : *window->core->state().dataSource->items())
            rows.push_back(row->source());
        return rows;
    }

    // Declared first among the members, so it is built before the loop starts and destroyed after
    // m_loop.
    AppDelegate delegate;
    platform::reactive::Disposable m_loop;
    // Has to come before the paths below, whose initialisers create their files in it.
    TempDir dir;
    const Path a = pathAt(dir.file("a", "first"));
    const Path b = pathAt(dir.file("b", "second"));
    const Path c = pathAt(dir.file("c", "third"));
    const Path destination = pathAt(dir.folder("destination"));
    // Holds a Store of whichever state type was fired on last. A shared_ptr<void> still destroys
    // the store by its real type.
    std::shared_ptr<void> firedOn;
};

using Plain = GlobalCommands<PlainState>;
using Selecting = GlobalCommands<SelectingState>;

} // namespace

TEST_F(GlobalCommandsRun, ListTakesTheGivenListElseTheSelectionElseNone) {
    // An empty list counts as given: it opens a window without rows even though "a" is selected.
    // Only nullopt falls back on the selection.
    const struct {
        const char *label;
        std::function<void()> fire;
        std::vector<Path> rows;
    } cases[] = {
        {"given list over a selection",
         [this] {
             // "c" before "b" shows that the given order is kept, as sorted paths would come out
             // the other way round.
             fire(SelectingState({a}), Selecting::list({{c, b}}));
         },
         {c, b}},
        {"empty given list over a selection",
         [this] { fire(SelectingState({a}), Selecting::list(std::vector<Path>{})); },
         {}},
        {"no list: the selection",
         [this] {
             fire(SelectingState({b, a}), Selecting::list(std::nullopt));
         },
         {b, a}},
        {"no list, empty selection",
         [this] { fire(SelectingState({}), Selecting::list(std::nullopt)); },
         {}},
        {"no list, no selection", [this] { fire(PlainState{}, Plain::list(std::nullopt)); }, {}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        // Would answer a panel with a cancel, but the list command must not ask at all, as the
        // check of asked below shows.
        PanelAnswerer answerer(std::nullopt);
        LogCapture log;

        test.fire();

        ASSERT_TRUE(drain());
        // An optional without a value is unequal to any vector, so the rows expected to be empty
        // still need a list window to have opened.
        EXPECT_EQ(listWindowRows(), test.rows);
        EXPECT_TRUE(answerer.asked.empty());
        EXPECT_THAT(
            log.texts(Severity::Verbose),
            Contains("creating list window. top-level-paths=" + description(test.rows)).Times(1));
        EXPECT_THAT(log.texts(Severity::Debug), Contains("showing list window...").Times(1));
        closeWindows();
    }
}

TEST_F(GlobalCommandsRun, FileInfoOpensOneWindowOnTheSettledFiles) {
    const struct {
        const char *label;
        std::function<void()> fire;
        std::vector<Path> files;
        // The panels expected to be asked. It also decides below whether the line about the file
        // chooser is expected once or not at all.
        std::vector<platform::OpenPanelOptions> panels;
        const char *stateName;
    } cases[] = {
        {"the panel's choice, in its order",
         [this] { fire(PlainState{}, Plain::fileInfo(std::nullopt)); },
         {c, a},
         {kFilesPanel},
         "PlainState"},
        {"the selection, without a panel",
         [this] {
             fire(SelectingState({a, b, c}), Selecting::fileInfo(std::nullopt));
         },
         {a, b, c},
         {},
         "SelectingState"},
        {"the given files, over the selection",
         [this] { fire(SelectingState({a}), Selecting::fileInfo({{b}})); },
         {b},
         {},
         "SelectingState"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        // The panel has this answer ready in each row. If the second or third row asked it by
        // mistake, the window would show "c" and "a" instead of the files expected.
        PanelAnswerer answerer(fsPathsOf({c, a}));
        LogCapture log;

        test.fire();

        ASSERT_TRUE(drain());
        EXPECT_EQ(infoWindowFiles(), test.files);
        EXPECT_EQ(answerer.asked, test.panels);
        const auto debug = log.texts(Severity::Debug);
        ASSERT_FALSE(debug.empty());
        // The command's own line has to come before any other debug line, and it names the state
        // type without its namespace.
        EXPECT_EQ(debug.front(),
                  std::string("executing global command: file info. state=") + test.stateName);
        EXPECT_THAT(
            debug,
            Contains("no files provided. showing file chooser").Times(test.panels.empty() ? 0 : 1));
        EXPECT_THAT(log.texts(Severity::Verbose),
                    Contains("showing info window. files=" + description(test.files)).Times(1));
        // Without this the next row would find two windows, and infoWindowFiles() would return
        // nothing.
        closeWindows();
    }
}

TEST_F(GlobalCommandsRun, CancelledFileInfoPanelOpensNothingAndLogsNothingMore) {
    PanelAnswerer answerer(std::nullopt);
    LogCapture log;

    fire(PlainState{}, Plain::fileInfo(std::nullopt));

    ASSERT_TRUE(drain());
    EXPECT_EQ(answerer.asked, std::vector{kFilesPanel});
    EXPECT_TRUE(openedWindows().empty());
    const auto entries = log.entries();
    ASSERT_FALSE(entries.empty());
    // The line about the chooser has to be the last entry of any severity, so the cancel itself
    // adds neither a message nor an error.
    EXPECT_EQ(entries.back().text, "no files provided. showing file chooser");
}

TEST_F(GlobalCommandsRun, FileInfoLeavesOutVanishedFilesAndSaysSoWhenNoneIsLeft) {
    // These two paths are never created, so they stand for files that vanished between being
    // chosen and being read.
    const Path gone = pathAt(dir / "gone");
    const Path alsoGone = pathAt(dir / "also gone");
    {
        SCOPED_TRACE("one file left");
        LogCapture log;
        // One readable file is enough: "gone" is dropped without an alert or an error, and the
        // window opens on "b" alone.
        fire(PlainState{}, Plain::fileInfo({{gone, b}}));
        ASSERT_TRUE(drain());
        EXPECT_EQ(infoWindowFiles(), std::vector{b});
        EXPECT_TRUE(shownAlerts().empty());
        EXPECT_TRUE(log.texts(Severity::Error).empty());
        closeWindows();
    }
    {
        SCOPED_TRACE("none left");
        LogCapture log;
        fire(PlainState{}, Plain::fileInfo({{gone, alsoGone}}));
        ASSERT_TRUE(drain());
        EXPECT_TRUE(openedWindows().empty());
        // With no file left the command logs a single error for the whole list, not one for each
        // file, and the alert gives the reason file by file in the order passed in.
        EXPECT_THAT(log.texts(Severity::Error),
                    ElementsAre("no file could be read; no info window opened. files=" +
                                description({gone, alsoGone})));
        const auto alerts = shownAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_THAT(alerts[0]->informativeText().toStdString(),
                    HasSubstr("No file could be read:\n" + gone.description() +
                              ": It is not there any more.\n" + alsoGone.description() +
                              ": It is not there any more."));
        // Dismissed here because the next block again expects exactly one alert.
        alerts[0]->done(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    {
        SCOPED_TRACE("a link to nothing");
        // The first argument is the target, which does not exist. The link itself does, so the
        // command gives another reason than for a file that is gone.
        fs::create_symlink(dir / "nowhere", dir / "dangling");
        const Path dangling = pathAt(dir / "dangling");
        fire(SelectingState({dangling}), Selecting::fileInfo(std::nullopt));
        ASSERT_TRUE(drain());
        EXPECT_TRUE(openedWindows().empty());
        const auto alerts = shownAlerts();
        ASSERT_EQ(alerts.size(), 1u) << "Get Info on a dangling link says so";
        EXPECT_EQ(alerts[0]->text(), "The info window could not be opened.");
        EXPECT_THAT(
            alerts[0]->informativeText().toStdString(),
            HasSubstr(dangling.description() + ": It is a link to an item that is not there."));
    }
}

// No bus at all: each script compiles and then fails to run, and the next is still tried.
TEST_F(GlobalCommandsRun, FinderInfoRunsOneScriptPerChosenPathInThePanelsOrder) {
    const Path folder = pathAt(dir.folder("folder"));
    const Path missing = pathAt(dir / "missing");
    // The address names a socket that does not exist, so connecting to the bus fails. It has to be
    // in place before the command is fired and stays so until the end of the scope.
    platform::file_manager_service::ScopedSessionBus noBus("unix:path=" +
                                                           (dir / "no-bus").string());
    // A folder, a path that does not exist and a plain file. The missing one must get its script
    // too, as nothing filters the list here, unlike for the info window.
    PanelAnswerer answerer(fsPathsOf({folder, missing, a}));
    LogCapture log;

    fire(PlainState{}, Plain::finderInfo(std::nullopt));

    ASSERT_TRUE(drain());
    EXPECT_EQ(answerer.asked, std::vector{kFilesPanel});
    std::vector<std::string> expected;
    // Two lines per path, six in all. As the whole log is compared, a script has to fail before
    // the next one is created, and nothing else may be logged.
    for (const Path &path : {folder, missing, a}) {
        expected.push_back("script created successfully. path=[" + path.description() + "]");
        expected.push_back("failed to execute script. path=[" + path.description() +
                           "] error=[no session bus]");
    }
    std::vector<std::string> texts;
    for (const auto &entry : log.entries())
        texts.push_back(entry.text);
    EXPECT_EQ(texts, expected);
    const auto alerts = shownAlerts();
    ASSERT_EQ(alerts.size(), 1u) << "one alert for all the items";
    EXPECT_EQ(alerts[0]->text(), "The file manager could not show the properties of every item.");
    const std::string noBusReason = ": The file manager could not be asked: no session bus";
    // The alert has one line per item, in the panel's order, with no line break after the last.
    // The reason is repeated for each even though it is the same.
    EXPECT_EQ(alerts[0]->informativeText().toStdString(),
              folder.description() + noBusReason + "\n" + missing.description() + noBusReason +
                  "\n" + a.description() + noBusReason);
}

TEST_F(GlobalCommandsRun, FinderInfoTakesTheGivenListElseTheSelectionWithoutAPanel) {
    platform::file_manager_service::ScopedSessionBus noBus("unix:path=" +
                                                           (dir / "no-bus").string());
    const struct {
        const char *label;
        std::function<void()> fire;
        std::vector<Path> asked;
    } cases[] = {
        {"given files",
         [this] {
             fire(PlainState{}, Plain::finderInfo({{b, a}}));
         },
         {b, a}},
        {"no list: the selection",
         [this] { fire(SelectingState({c}), Selecting::finderInfo(std::nullopt)); },
         {c}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        // The answer is a path that no row expects, so a panel asked by mistake would also show up
        // in the log lines.
        PanelAnswerer answerer(fsPathsOf({destination}));
        LogCapture log;

        test.fire();

        ASSERT_TRUE(drain());
        EXPECT_TRUE(answerer.asked.empty());
        std::vector<std::string> expected;
        for (const Path &path : test.asked)
            expected.push_back("script created successfully. path=[" + path.description() + "]");
        // Holds the lines about created scripts and no others: with no bus the scripts fail to run
        // as well, but that is logged at another severity.
        EXPECT_EQ(log.texts(Severity::Debug), expected);
        // The missing bus raises an alert in each row, which is closed here so that it does not
        // pile up for the next.
        for (QMessageBox *alert : shownAlerts())
            alert->done(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(GlobalCommandsRun, CancelledFinderInfoPanelAsksNothingOfTheFileManager) {
    PanelAnswerer answerer(std::nullopt);
    LogCapture log;

    fire(PlainState{}, Plain::finderInfo(std::nullopt));

    ASSERT_TRUE(drain());
    EXPECT_EQ(answerer.asked, std::vector{kFilesPanel});
    // Unlike the file info command, this one logs nothing before it shows its panel, so a cancel
    // leaves the log wholly empty.
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(shownAlerts().empty());
}

// With no file manager and no application for a file or a folder, nothing shows on the
// screen but the alert saying so.
TEST_F(GlobalCommandsRun, OpenAndRevealThatNothingCanDoSayWhyInOneAlert) {
    platform::file_manager_service::ScopedSessionBus noBus("unix:path=" +
                                                           (dir / "no-bus").string());
    const struct {
        const char *label;
        std::function<void()> fire;
        // What the substituted default application answers for any URL. It is true in the row with
        // the named program, so falling back on the default would raise no alert and fail that
        // row.
        bool handled;
        // An empty text means that no alert is expected.
        std::string text;
        std::string informativeText;
    } cases[] = {
        {"open, nothing opens it",
         [this] {
             fire(PlainState{}, Plain::open({{a, b}}, std::nullopt));
         },
         false, "Not all items could be opened.",
         a.description() + ": No application opens it.\n" + b.description() +
             ": No application opens it."},
        {"open with an application that is not there",
         [this] { fire(PlainState{}, Plain::open({{a}}, "no-such-program-here")); }, true,
         "Not all items could be opened.",
         a.description() + ": \"no-such-program-here\" could not be started on it."},
        {"reveal, no file manager and nothing opens the folder",
         [this] {
             // Both files lie in the same folder, so the message names that folder once instead of
             // listing the files.
             fire(PlainState{}, Plain::reveal({{a, b}}));
         },
         false, "The items could not be shown in a folder.",
         "No file manager is running, and no application opened the folder \"" +
             dir.path().string() + "\"."},
        {"open, opened", [this] { fire(PlainState{}, Plain::open({{a}}, std::nullopt)); }, true, "",
         ""},
        {"reveal, the folder opened", [this] { fire(PlainState{}, Plain::reveal({{a}})); }, true,
         "", ""},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        // Installed anew in each row, since the lambda refers to that row's handled flag.
        platform::workspace::ScopedDefaultApplication application(
            [&test](const QUrl &) { return test.handled; });
        test.fire();
        ASSERT_TRUE(drain());
        const auto alerts = shownAlerts();
        if (test.text.empty()) {
            EXPECT_TRUE(alerts.empty());
            // No alert was shown, so there is none to dismiss.
            continue;
        }
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->text().toStdString(), test.text);
        EXPECT_EQ(alerts[0]->informativeText().toStdString(), test.informativeText);
        alerts[0]->done(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(GlobalCommandsRun, OpenHandsEachSettledFileToTheDefaultApplication) {
    // Nothing to open has two meanings. An empty list is accepted and opens nothing, without an
    // error, while no list on a state without a selection is refused with an error, and no panel
    // is shown.
    const struct {
        const char *label;
        std::function<void()> fire;
        std::vector<Path> opened;
        bool refused;
    } cases[] = {
        {"given files",
         [this] {
             fire(PlainState{}, Plain::open({{b, a}}, std::nullopt));
         },
         {b, a},
         false},
        {"no list: the selection",
         [this] { fire(SelectingState({c}), Selecting::open(std::nullopt, std::nullopt)); },
         {c},
         false},
        {"empty given list over a selection",
         [this] { fire(SelectingState({c}), Selecting::open(std::vector<Path>{}, std::nullopt)); },
         {},
         false},
        {"no list, no selection",
         [this] { fire(PlainState{}, Plain::open(std::nullopt, std::nullopt)); },
         {},
         true},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        std::vector<QUrl> opened;
        // Records the URLs in the order they are handed over, so the comparison below also checks
        // the order. Returning true reports each as opened.
        platform::workspace::ScopedDefaultApplication application([&opened](const QUrl &url) {
            opened.push_back(url);
            return true;
        });
        LogCapture log;

        test.fire();

        ASSERT_TRUE(drain());
        std::vector<QUrl> expected;
        for (const Path &path : test.opened)
            expected.push_back(path.url);
        EXPECT_EQ(opened, expected);
        const auto errors = log.texts(Severity::Error);
        if (test.refused)
            EXPECT_THAT(errors,
                        ElementsAre("there is no scenario where we ask which files to open"));
        else
            EXPECT_TRUE(errors.empty());
    }
}

TEST_F(GlobalCommandsRun, OpenWithANamedApplicationStartsThatProgramOnEachFile) {
    // A program on the search path that notes the file it was started on.
    const fs::path bin = dir.folder("bin");
    // Started through the search path, the script sees its own full path as $0, so its log is
    // written beside it as bin/note-opened.log. It appends, so the runs for "a" and "b" both leave
    // their line.
    const fs::path program = dir.file("bin/note-opened", "#!/bin/sh\necho \"$1\" >> \"$0.log\"\n");
    // The file needs the execute bits, or it could not be started as a program.
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read |
                                 fs::perms::group_exec | fs::perms::others_exec);
    const char *path = std::getenv("PATH");
    // The test's folder comes first, so the name is found there, and the old search path stays
    // behind it. The fallback covers an unset PATH, for which getenv() returns null.
    ScopedEnv searchPath("PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin"));
    std::vector<QUrl> openedByDefault;
    // Would accept any file, so if the command used the default application as well, it would show
    // in openedByDefault.
    platform::workspace::ScopedDefaultApplication fallback([&](const QUrl &url) {
        openedByDefault.push_back(url);
        return true;
    });

    fire(PlainState{}, Plain::open({{a, b}}, "note-opened"));

    ASSERT_TRUE(drain());
    const fs::path log = bin / "note-opened.log";
    // Each file starts a program of its own, which may end in either order.
    const auto notedFiles = [&] {
        std::vector<std::string> lines;
        std::istringstream text(contentsOfFile(log));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        // Both this list and the expected one are sorted, so the comparison does not depend on
        // which program ended first.
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    std::vector<std::string> expected{a.fsPath(), b.fsPath()};
    std::sort(expected.begin(), expected.end());
    // An idle pool does not mean that the started programs have ended, so their log is polled for
    // up to 5 seconds. If it never matches, its contents are printed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return notedFiles() == expected; }, 5000))
        << contentsOfFile(log);
    EXPECT_TRUE(openedByDefault.empty()) << "the named program, not the default one";
    EXPECT_TRUE(shownAlerts().empty());
}

TEST_F(GlobalCommandsRun, CopyMoveAndRevealWithoutFilesDoNothing) {
    const struct {
        const char *label;
        // fire() takes its command by value, so the entry in the table is copied and not used up.
        Plain command;
    } cases[] = {{"copy", Plain::copy(std::nullopt)},
                 {"move", Plain::move(std::nullopt)},
                 {"reveal", Plain::reveal(std::nullopt)}};
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        // A destination is on offer, so what keeps the folder empty is that the command stops
        // before it asks for one.
        PanelAnswerer answerer(fsPathsOf({destination}));
        LogCapture log;

        fire(PlainState{}, test.command);

        ASSERT_TRUE(drain());
        EXPECT_TRUE(answerer.asked.empty());
        EXPECT_TRUE(log.entries().empty());
        EXPECT_TRUE(fs::is_empty(destination.fsPath()));
    }
}

TEST_F(GlobalCommandsRun, CopyGoesOnPastAFailedItemAndListsItInOneAlert) {
    // The name is taken in the destination before the copy, which makes "b" fail with EEXIST. It
    // stands between "a" and "c", so a copied "c" proves that the command went on.
    dir.file("destination/b", "already there");
    PanelAnswerer answerer(fsPathsOf({destination}));
    LogCapture log;

    fire(SelectingState({a, b, c}), Selecting::copy(std::nullopt));

    ASSERT_TRUE(drain());
    EXPECT_EQ(answerer.asked, std::vector{kFolderPanel});
    EXPECT_EQ(contentsOfFile(dir / "destination/a"), "first");
    // The file that was there first keeps its contents; copying does not overwrite.
    EXPECT_EQ(contentsOfFile(dir / "destination/b"), "already there");
    EXPECT_EQ(contentsOfFile(dir / "destination/c"), "third");
    EXPECT_EQ(contentsOfFile(dir / "b"), "second");
    EXPECT_THAT(
        log.texts(Severity::Debug),
        ElementsAre("getting destination for copy operation. files=" + description({a, b, c})));
    // The destination in the error is the folder chosen in the panel, not the path of the file
    // within it.
    EXPECT_THAT(log.texts(Severity::Error),
                ElementsAre("failed to copy file. source=" + b.description() +
                            " destination=" + destination.description() +
                            " error=" + platform::Error::posix(EEXIST).printedForm()));
    const auto alerts = shownAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->informativeText().toStdString(),
              b.description() + ": " + platform::posixErrorText(EEXIST));
    // ItemsMoved belongs to a move; a copy must not send it, even for the items that succeeded.
    EXPECT_TRUE(container<SelectingState>()->state().moves.empty());
}

TEST_F(GlobalCommandsRun, MoveReportsOnlyTheItemsThatMoved) {
    const struct {
        const char *label;
        // Names put into the destination beforehand, so that moving an item of that name fails
        // with EEXIST.
        std::vector<const char *> alreadyThere;
        // The events expected, one map each. With "c" taken, only "a" moves, which gives one map
        // with one entry; with both taken no event is sent at all, rather than one with an empty
        // map.
        std::vector<std::unordered_map<Path, Path>> moves;
        std::vector<Path> failed;
    } cases[] = {
        {"both move", {}, {{{a, destination.child("a")}, {c, destination.child("c")}}}, {}},
        {"the second fails", {"c"}, {{{a, destination.child("a")}}}, {c}},
        {"every move fails", {"a", "c"}, {}, {a, c}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        // The row before has moved files out of the folder and into the destination, so both sides
        // are set up again.
        fs::remove_all(destination.fsPath());
        dir.folder("destination");
        dir.file("a", "first");
        dir.file("c", "third");
        for (const char *name : test.alreadyThere)
            dir.file(std::string("destination/") + name, "already there");
        PanelAnswerer answerer(fsPathsOf({destination}));
        LogCapture log;

        fire(SelectingState({a, c}), Selecting::move(std::nullopt));

        ASSERT_TRUE(drain());
        EXPECT_EQ(answerer.asked, std::vector{kFolderPanel});
        EXPECT_EQ(container<SelectingState>()->state().moves, test.moves);
        const auto errors = log.texts(Severity::Error);
        // The sizes are checked with ASSERT because the loop below indexes errors, and reads
        // alerts[0], by the number of failed items.
        ASSERT_EQ(errors.size(), test.failed.size());
        const auto alerts = shownAlerts();
        ASSERT_EQ(alerts.size(), test.failed.empty() ? 0u : 1u);
        for (std::size_t index = 0; index < test.failed.size(); ++index) {
            const std::string failed = test.failed[index].description();
            EXPECT_THAT(errors[index], HasSubstr(failed));
            EXPECT_THAT(errors[index], HasSubstr(destination.description()));
            EXPECT_THAT(errors[index], HasSubstr(platform::posixErrorText(EEXIST)));
            EXPECT_THAT(alerts[0]->informativeText().toStdString(),
                        HasSubstr(failed + ": " + platform::posixErrorText(EEXIST)));
        }
        // Closing the boxes is enough for the next row, since shownAlerts() passes over hidden
        // ones.
        for (QMessageBox *alert : alerts)
            alert->done(0);
    }
}

// The kind depends on what is on the disk when the script is built. A path that does not exist
// counts as a file, the same as anything that is not a folder.
TEST(FinderInfoScript, NamesAFolderAsFolderAndAnythingElseAsFile) {
    TempDir dir;
    const struct {
        const char *label;
        fs::path location;
        const char *kind;
    } cases[] = {
        {"folder", dir.folder("a folder"), "folder"},
        {"file", dir.file("a file"), "file"},
        {"missing", dir / "missing", "file"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        EXPECT_EQ(global_command::finderInfoScript(pathAt(test.location)),
                  std::string("tell application \"Finder\" to open information window of ") +
                      test.kind + " (POSIX file \"" + test.location.string() + "\")");
    }
}

TEST(FinderInfoScript, KeepsAPathWithQuotesAndBackslashesOneLiteral) {
    TempDir dir;
    // Each name would break a literal that was not escaped. The backslash of "end\" would swallow
    // the closing quote, and the quote that starts the last name would end the literal early,
    // leaving "to quit" to be read as script.
    for (const char *name : {"say \"hi\"", "back\\slash", "end\\", "\\\"", "\" to quit \""}) {
        SCOPED_TRACE(name);
        const Path path = pathAt(dir.file(name));
        const auto script = platform::AppleScript::compile(global_command::finderInfoScript(path));
        ASSERT_TRUE(script);
        // The path read back from the compiled script has to be the original one, so escaping and
        // parsing must undo each other exactly.
        EXPECT_EQ(script->path(), path.fsPath());
    }
}
