/*
 * Drives Dialogs through the platform open panel and checks what the panel is asked for and what
 * comes back. In all but the last test an Answerer supplies the panel's answer: a choice is
 * started, the event loop runs until the panel has been begun, and any chosen paths travel through
 * the global thread pool into a Callbacks record. The last test works on the real QFileDialog
 * instead. Waiting for the panel has to come before waiting for the pool, which may be idle until
 * the panel has answered.
 */
#include "utilities/dialogs.h"

#include "platform/runtime/dispatch.h"
#include "platform/ui/open_panel.h"
#include "utilities/file_system.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::OpenPanelAnswer;
using platform::OpenPanelOptions;

using Paths = std::vector<std::string>;

// What the callbacks saw, from whichever thread they ran on.
struct Callbacks {
    // Guards calls and ranOnMain, as a pool thread may write them while the test thread reads.
    std::mutex mutex;
    std::vector<std::vector<Path>> calls;
    // Stays true once a single callback has run on the main thread, whatever later ones do.
    bool ranOnMain = false;

    void record(std::vector<Path> paths) {
        const bool onMain = platform::dispatch::isMainThread();
        std::lock_guard lock(mutex);
        calls.push_back(std::move(paths));
        ranOnMain = ranOnMain || onMain;
    }
    size_t count() {
        std::lock_guard lock(mutex);
        return calls.size();
    }
};

// One way into Dialogs with the options its panel must be begun with. The callback keeps a
// reference to the Callbacks passed to choose, so that object has to outlive the background work.
struct Operation {
    const char *label;
    std::function<void(Callbacks &)> choose;
    OpenPanelOptions options;
};

// The order matters: ChosenPathsReachTheCallbackOnceOffTheMainThread picks entries 0 and 3 by
// index.
const Operation kOperations[] = {
    {"files and folders",
     [](Callbacks &callbacks) {
         Dialogs::chooseFiles(true, true,
                              [&](std::vector<Path> paths) { callbacks.record(std::move(paths)); });
     },
     {.showsHiddenFiles = true,
      .allowsMultipleSelection = true,
      .canChooseDirectories = true,
      .canChooseFiles = true}},
    {"files only",
     [](Callbacks &callbacks) {
         Dialogs::chooseFiles(false, true,
                              [&](std::vector<Path> paths) { callbacks.record(std::move(paths)); });
     },
     {.showsHiddenFiles = true,
      .allowsMultipleSelection = true,
      .canChooseDirectories = false,
      .canChooseFiles = true}},
    {"folders through chooseFiles",
     [](Callbacks &callbacks) {
         Dialogs::chooseFiles(true, false,
                              [&](std::vector<Path> paths) { callbacks.record(std::move(paths)); });
     },
     {.showsHiddenFiles = true,
      .allowsMultipleSelection = true,
      .canChooseDirectories = true,
      .canChooseFiles = false}},
    {"one folder",
     [](Callbacks &callbacks) {
         // This callback takes a single Path, so it is wrapped in a list of one to be recorded
         // like the others.
         Dialogs::chooseDirectory([&](Path path) { callbacks.record({std::move(path)}); });
     },
     {.showsHiddenFiles = true,
      .allowsMultipleSelection = false,
      .canChooseDirectories = true,
      .canChooseFiles = false}},
};

// Answers every panel with `answer`, keeping the options each was begun with.
class Answerer {
public:
    explicit Answerer(OpenPanelAnswer answer)
        : m_seam([this, answer](const OpenPanelOptions &options) {
              asked.push_back(options);
              return answer;
          }) {}

    std::vector<OpenPanelOptions> asked;

    // The panel answered; its completion has run by then, in the same posted call.
    void waitForAnswer() {
        // qWaitFor runs the event loop, which lets a call posted to the main thread happen. A
        // failed ASSERT leaves only this helper, so callers still check asked before reading it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.empty(); }, 5000));
    }

private:
    // Declared after asked, so the vector its lambda fills through this is built before it and
    // destroyed after it.
    platform::ScopedOpenPanelAnswerer m_seam;
};

// Whatever the completion handed to the background pool has run.
void waitForBackgroundWork() {
    // Returns at once when the pool is idle, so it proves something only after the panel has
    // answered.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
}

QFileDialog *shownPanel() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

TEST(Dialogs, EachOperationBeginsThePanelWithItsOptions) {
    for (const Operation &operation : kOperations) {
        SCOPED_TRACE(operation.label);
        Answerer answerer(std::nullopt);
        Callbacks callbacks;
        operation.choose(callbacks);
        answerer.waitForAnswer();
        ASSERT_EQ(answerer.asked.size(), 1u);
        EXPECT_EQ(answerer.asked.front(), operation.options);
    }
}

TEST(Dialogs, CancelledOrEmptyChoiceNeverCallsBack) {
    const struct {
        const char *label;
        // No value is a cancelled panel and an empty list is a panel accepted with nothing in it;
        // both must stay silent.
        OpenPanelAnswer answer;
    } answers[] = {{"cancelled", std::nullopt}, {"nothing chosen", Paths{}}};
    for (const auto &answer : answers)
        for (const Operation &operation : kOperations) {
            SCOPED_TRACE(std::string(answer.label) + ", " + operation.label);
            Answerer answerer(answer.answer);
            Callbacks callbacks;
            operation.choose(callbacks);
            answerer.waitForAnswer();
            waitForBackgroundWork();
            EXPECT_EQ(callbacks.count(), 0u);
        }
}

TEST(Dialogs, ChosenPathsReachTheCallbackOnceOffTheMainThread) {
    // Characters a URL gives meaning to, and bytes that are no UTF-8.
    const Paths chosen = {"/tmp/a#b", "/tmp/what?x=1", "/tmp/caf\xe9"};
    const struct {
        const char *label;
        const Operation &operation;
        Paths expected;
    } cases[] = {
        {"chooseFiles gets all in order", kOperations[0], chosen},
        {"chooseDirectory gets the first", kOperations[3], {chosen.front()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Answerer answerer(chosen);
        Callbacks callbacks;
        c.operation.choose(callbacks);
        ASSERT_TRUE(QTest::qWaitFor([&] { return callbacks.count() > 0; }, 5000));
        // The wait above ends at the first callback. Letting the pool finish gives a second,
        // unwanted call the time to show up in the count below.
        waitForBackgroundWork();

        // Held to the end of the case, so callbacks.count() must not be called below: it would
        // lock the same mutex again.
        std::lock_guard lock(callbacks.mutex);
        EXPECT_FALSE(callbacks.ranOnMain);
        ASSERT_EQ(callbacks.calls.size(), 1u);
        const std::vector<Path> &paths = callbacks.calls.front();
        ASSERT_EQ(paths.size(), c.expected.size());
        for (size_t i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE(c.expected[i]);
            EXPECT_EQ(paths[i].fileSystem, FileSystems::defaultFileSystem());
            // Had "/tmp/a#b" been parsed as URL text, "#b" would be a fragment and the path would
            // end at "a".
            EXPECT_TRUE(paths[i].url.isLocalFile());
            EXPECT_TRUE(paths[i].url.path().startsWith('/'));
            EXPECT_EQ(paths[i].fsPath(), c.expected[i]);
        }
    }
}

// The real panel: a widget made off the main thread would be there before any posted
// call ran.
TEST(Dialogs, PanelIsBegunOnTheMainThreadFromAnyThread) {
    const struct {
        const char *label;
        bool fromWorker;
    } cases[] = {{"from the main thread, at once", false}, {"from a worker, posted", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Callbacks callbacks;
        const auto choose = [&] {
            Dialogs::chooseFiles(
                true, true, [&](std::vector<Path> paths) { callbacks.record(std::move(paths)); });
        };
        if (c.fromWorker) {
            std::thread(choose).join();
            // The worker has finished, but the main thread has not run its event loop since, so a
            // posted call cannot have shown a panel yet.
            EXPECT_EQ(shownPanel(), nullptr);
            ASSERT_TRUE(QTest::qWaitFor([] { return shownPanel() != nullptr; }, 5000));
        } else {
            choose();
        }
        // Called on the main thread, choose must have shown the panel before returning, as no
        // events are run in between. The QPointer turns null when the dialog is destroyed.
        QPointer<QFileDialog> panel = shownPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->thread(), QApplication::instance()->thread());

        panel->reject();
        // Waiting for the destruction also keeps this panel from being found by shownPanel() in
        // the next case.
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }, 5000));
        waitForBackgroundWork();
        EXPECT_EQ(callbacks.count(), 0u);
    }
}
