/*
 * Runs real information windows over files in a temporary folder and checks what they show and how
 * they end. The fixture bootstraps a controller with paths and shows it; tests then send messages
 * and wait for the queue to empty before they read the state, since a message is handled by a loop
 * and not inside the call. The folder tests go through the global command instead and hold the
 * size walk behind a gate, so that closing can fall in the middle of the read. An open window
 * keeps its controller alive, so tests that show one also close it.
 */
#include "info_window/file_info_window_controller.h"

#include "app/app_delegate.h"
#include "app/global_commands_run.h"
#include "app/register_interface_classes.h"
#include "info_window/info_window_messages.h"
#include "platform/runtime/dispatch.h"
#include "platform/ui/menu_bar_window.h"
#include "utilities/apple_attribute_resource_fork.h"
#include "utilities/extended_attributes.h"

#include "support/forwarding_file_system.h"
#include "support/gate.h"
#include "support/path_at.h"
#include "support/property_list_writer.h"
#include "support/resource_fork_writer.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QThreadPool>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Serializes the text as a binary property list, the form these tests store a Finder comment in.
QByteArray commentAttribute(const std::string &text) {
    const std::string bytes =
        fixture::serialize(fixture::plistString(text), fixture::PlistFormat::Binary);
    // The length is passed along because a binary property list can hold zero bytes, at which a
    // plain C string would end.
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

class InfoWindowController : public testing::Test {
protected:
    void SetUp() override { registerInterfaceClasses(); }

    /// A shown window on `files`, its loop started.
    std::shared_ptr<FileInfoWindowController> shownOn(const std::vector<fs::path> &files) {
        // The controller takes paths of the program's own type, so the order given here is also
        // the order of files in the window: the first one is shown first.
        std::vector<Path> paths;
        for (const fs::path &file : files)
            paths.push_back(pathAt(file));
        auto controller = std::make_shared<FileInfoWindowController>();
        // A fatal assertion cannot be used in a function that returns a value, so a failed
        // bootstrap is recorded and the test goes on.
        EXPECT_TRUE(controller->bootstrap(paths));
        controller->showInfoWindow();
        return controller;
    }

    // Gives an empty title while there is no window, so a wait can poll it from the start without
    // a null check of its own.
    static QString title(const FileInfoWindowController &controller) {
        return controller.window() ? controller.window()->windowTitle() : QString();
    }

    /// Sends `msg` and waits until the loop has handled it and everything before it.
    static void handled(FileInfoWindowController &controller, MsgPtr msg) {
        // The message is queued here and handled later, while the wait below runs the Qt event
        // loop. A state read straight after accept could still be the old one.
        controller.accept(std::move(msg));
        ASSERT_TRUE(QTest::qWaitFor([&] { return controller.queue.isEmpty(); }, 5000));
    }

    // Tests reach the list of active controllers through this delegate's event loop.
    AppDelegate delegate;
    TempDir dir;
};

} // namespace

TEST_F(InfoWindowController, FirstRenderNeedsNoMessageAndTheTitleFollowsTheFileShown) {
    auto controller = shownOn({dir.file("first.txt", "1"), dir.file("second.txt", "2")});
    // Nothing has been sent yet, so a title that appears within the five seconds comes from the
    // first render alone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return title(*controller) == "first.txt"; }, 5000));

    handled(*controller, std::make_shared<FrontFileChangeMsg>(pathAt(dir / "second.txt")));
    EXPECT_EQ(controller->state->currentIndex, 1u);
    EXPECT_EQ(title(*controller), QStringLiteral("second.txt"));
    controller->window()->close();
}

TEST_F(InfoWindowController, TheTitleShowsTheNameOnOneLine) {
    auto controller = shownOn({dir.file("two\nlines <b>.txt", "1")});
    // The line break in the name shows as the return symbol U+23CE, and the angle brackets stay as
    // typed, so the title is neither split nor read as markup.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return title(*controller) == QStringLiteral("two\u23CElines <b>.txt"); }, 5000))
        << title(*controller).toStdString();
    controller->window()->close();
}

TEST_F(InfoWindowController, FilesThatCannotBeReadAreLeftOutAndNoneLeftOpensNothing) {
    auto controller = std::make_shared<FileInfoWindowController>();
    // Nothing creates "gone", so one of the two paths cannot be read. Bootstrap still succeeds,
    // because "here" is left to show.
    EXPECT_TRUE(controller->bootstrap({pathAt(dir / "gone"), pathAt(dir.file("here", "x"))}));
    ASSERT_TRUE(controller->state);
    EXPECT_EQ(controller->state->files, std::vector<Path>{pathAt(dir / "here")});

    auto empty = std::make_shared<FileInfoWindowController>();
    EXPECT_FALSE(empty->bootstrap({pathAt(dir / "gone")}));
    // A failed bootstrap leaves the controller without a state, so callers have to check its
    // result before they use the state.
    EXPECT_FALSE(empty->state);
}

TEST_F(InfoWindowController, CommentKindComesFromTheFirstFileOnly) {
    // The comments are stored as extended attributes, which not every file system takes from a
    // user.
    SKIP_WITHOUT_USER_XATTRS(dir.path());
    const QByteArray fork = resource_fork_writer::write({{"CEKI", {{"attached"}}}}).bytes;
    const fs::path attachedOnly = dir.file("attached-only", "a");
    setExtendedAttribute(pathAt(attachedOnly).url, fork, ResourceForkAttributeName);
    const fs::path both = dir.file("both", "b");
    setExtendedAttribute(pathAt(both).url, fork, ResourceForkAttributeName);
    setExtendedAttribute(pathAt(both).url, commentAttribute("finder"), FinderCommentPropertyName);
    const fs::path plain = dir.file("plain", "c");

    // Each case gives the files in window order and whether the window should start on the custom
    // comment.
    struct Case {
        const char *label;
        std::vector<fs::path> files;
        bool custom;
    } cases[] = {
        {"attached comment and no Finder comment", {attachedOnly}, true},
        {"a Finder comment wins", {both}, false},
        {"later files do not count", {plain, attachedOnly}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<Path> paths;
        for (const fs::path &file : c.files)
            paths.push_back(pathAt(file));
        auto controller = std::make_shared<FileInfoWindowController>();
        ASSERT_TRUE(controller->bootstrap(paths));
        // True needs both things of the first file: an attached comment and no Finder comment. In
        // the last case the first file is plain, so the attached comment of the second does not
        // count.
        EXPECT_EQ(controller->state->showCustomComment, c.custom);
    }
}

TEST_F(InfoWindowController, EditsMarkTheWindowUntilEditedBackOrReverted) {
    auto controller = shownOn({dir.file("first.txt", "1"), dir.file("second.txt", "2")});
    // One message object serves all the toggles: it names the flag and not a target value, so
    // sending it twice brings the flag back.
    const auto toggle = std::make_shared<ToggleFileFlagMsg>(FileFlag::Invisible);

    handled(*controller, toggle);
    EXPECT_TRUE(controller->state->dirty);
    handled(*controller, toggle);
    EXPECT_FALSE(controller->state->dirty) << "edited back to what the disk holds";

    // This third toggle leaves the first file edited before the switch, so that the mark can go
    // out for the second file and come back with the first.
    handled(*controller, toggle);
    handled(*controller, std::make_shared<FrontFileChangeMsg>(pathAt(dir / "second.txt")));
    EXPECT_FALSE(controller->state->dirty) << "the shown file has no edits";
    handled(*controller, std::make_shared<FrontFileChangeMsg>(pathAt(dir / "first.txt")));
    EXPECT_TRUE(controller->state->dirty) << "the first file's edits still wait";

    handled(*controller, std::make_shared<ReloadStateMsg>());
    EXPECT_FALSE(controller->state->dirty);
    // An unknown flag counts as true here, so the check passes only when the flag was read again
    // and is off.
    EXPECT_FALSE(controller->state->states[0]->isFileInvisible().value.value_or(true));
    controller->window()->close();
}

// The recycle's answer arrives while a comment typed for the shown file still waits out
// its pause: it is sent first, for that file, and never lands on the next one.
TEST_F(InfoWindowController, CommentTypedBeforeTheShownFileLeavesStaysWithIt) {
    const fs::path a = dir.file("a.txt", "a");
    const fs::path b = dir.file("b.txt", "b");
    auto controller = shownOn({a, b});
    auto *comment = controller->window()->findChild<QLineEdit *>("comments");
    ASSERT_NE(comment, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return title(*controller) == "a.txt"; }, 5000));
    // Removal takes the file out of the window's lists, so its state is held here to see
    // afterwards where the typed text went.
    const std::shared_ptr<PathState> first = controller->state->states[0];
    comment->setFocus();
    // The keys go to the line edit itself and no edit message is sent by hand, so the text is
    // still waiting out its pause when the removal comes.
    QTest::keyClicks(comment, QStringLiteral("for a"));

    controller->acceptAfterPendingEdits(std::make_shared<RemoveItemMsg>(pathAt(a)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->queue.isEmpty(); }, 5000));
    // An empty queue does not show that a pause timer has run out. The extra 400 ms give a late
    // edit the time to land on b.txt, where the checks below would see it.
    QTest::qWait(400);

    ASSERT_EQ(controller->state->files.size(), 1u);
    EXPECT_EQ(controller->state->currentState().finderComment().value, std::nullopt);
    EXPECT_FALSE(controller->state->dirty);
    EXPECT_EQ(first->finderComment().value, "for a");
    controller->window()->close();
}

TEST_F(InfoWindowController, ClosedWindowFreesItsController) {
    auto controller = shownOn({dir.file("only.txt", "1")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return title(*controller) == "only.txt"; }, 5000));
    const std::weak_ptr<FileInfoWindowController> watched = controller;
    // The window pointer is taken before the reset, since the controller can be reached only
    // through the weak pointer afterwards.
    QWidget *window = controller->window();
    controller.reset();
    // The test holds no strong reference any more, so whatever still keeps the controller alive is
    // not the test. Closing the window has to end that.
    ASSERT_FALSE(watched.expired()) << "the running loop keeps an open window";
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.expired(); }, 5000));
}

TEST_F(InfoWindowController, ControlWClosesTheWindowAsItsCloseButtonDoes) {
    // Ctrl+W is the File menu's Close, which the menu-bar window holds.
    auto menuBar = platform::loadMenuBarWindow();
    ASSERT_TRUE(menuBar);
    menuBar->show();
    auto controller = shownOn({dir.file("only.txt", "1")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return title(*controller) == "only.txt"; }, 5000));
    const std::weak_ptr<FileInfoWindowController> watched = controller;
    QWidget *window = controller->window();
    window->activateWindow();
    // A shortcut is matched against the active window, so the key must not be sent before the
    // activation has taken effect.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    controller.reset();

    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.expired(); }, 5000))
        << "the closed window lets its controller go";
}

// A large folder whose size walk is held at its start until let through, so that Get Info
// on it can be caught while it reads the folder; the walk's stop token is kept.
class HeldMeasuring {
public:
    // Writes 50 subfolders of 20 files with one byte each, 1000 files and 1000 bytes in all, then
    // puts a hook in front of the size walk.
    HeldMeasuring(const TempDir &dir, const std::string &name) {
        for (int sub = 0; sub < 50; ++sub)
            for (int file = 0; file < 20; ++file)
                dir.file(name + "/sub" + std::to_string(sub) + "/f" + std::to_string(file), "x");
        m_fileSystem->beforeMeasuring = [this](const Path &, const std::stop_token &stop) {
            {
                // The lock ends before the wait at the gate. Held across it, it would block walk()
                // on the main thread for as long as the walk is held.
                std::lock_guard lock(m_mutex);
                m_walk = stop;
            }
            m_gate.waitUntilOpen();
        };
        folder = pathAt(dir / name);
        // Reads of this folder now go through the forwarding file system, which is how the hook
        // gets called.
        folder.fileSystem = m_fileSystem;
    }
    // The hook uses this object's mutex, token and gate, so the pool has to finish before they go.
    // The gate is opened first, or a walk still held there would keep the wait from ending.
    ~HeldMeasuring() {
        release();
        QThreadPool::globalInstance()->waitForDone();
    }

    // Empty until the walk has reached the hook. The lock is needed because the hook stores the
    // token from the walk's thread.
    std::optional<std::stop_token> walk() {
        std::lock_guard lock(m_mutex);
        return m_walk;
    }
    void release() { m_gate.open(); }

    Path folder;

private:
    const std::shared_ptr<ForwardingFileSystem> m_fileSystem =
        std::make_shared<ForwardingFileSystem>();
    std::mutex m_mutex;
    std::optional<std::stop_token> m_walk;
    Gate m_gate;
};

// Counts by object name, so other top-level windows, such as a message box, do not count; neither
// does an information window that is not visible yet.
int shownInfoWindows() {
    int shown = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        shown += widget->isVisible() && widget->objectName() == QLatin1String("FileInfoWindow");
    return shown;
}

// Get Info reads a folder's size before its window shows; the application ending meanwhile
// closes the window that is not shown yet, which stops the walk: nothing read after that
// is shown, no failure either, and the controller goes on the main thread.
TEST_F(InfoWindowController, AFolderStillBeingReadWhenTheApplicationEndsIsStoppedAndDropped) {
    HeldMeasuring held(dir, "large");
    platform::dispatch::background(
        [folder = held.folder] { global_command::openFileInfo({folder}); });
    // Both are needed before closing: a walk that waits at the gate and a controller that is
    // registered, since closing acts on the registered ones.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return held.walk() && delegate.eventLoop->activeControllers.size() == 1; }, 5000));
    const std::weak_ptr<platform::WindowController> watched =
        delegate.eventLoop->activeControllers.front();
    // Stays empty if the controller is never destroyed, which the later comparison with true also
    // rejects. It is shared so that the callback does not depend on a local variable still being
    // there.
    auto diedOnMain = std::make_shared<std::optional<bool>>();
    // Without a context the call is made on the thread that destroys it.
    QObject::connect(watched.lock().get(), &QObject::destroyed,
                     [diedOnMain] { *diedOnMain = platform::dispatch::isMainThread(); });

    delegate.eventLoop->closeAllWindows();
    // Checked while the gate is still shut, so the stop request comes from the closing and not
    // from the walk's end.
    EXPECT_TRUE(held.walk()->stop_requested());
    held.release();
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.expired(); }, 5000));
    // A window or alert already queued for the main thread would show up in this time, so the
    // checks below do not pass too early.
    QTest::qWait(100);
    EXPECT_EQ(*diedOnMain, true);
    EXPECT_EQ(shownInfoWindows(), 0);
    for (QWidget *widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible() && qobject_cast<QMessageBox *>(widget));
}

// The same walk let through, nobody closing anything: the window shows the folder's size.
TEST_F(InfoWindowController, AFolderReadToItsEndShowsItsSize) {
    HeldMeasuring held(dir, "large");
    platform::dispatch::background(
        [folder = held.folder] { global_command::openFileInfo({folder}); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.walk().has_value(); }, 5000));
    held.release();
    ASSERT_TRUE(QTest::qWaitFor([] { return shownInfoWindows() == 1; }, 5000));
    auto *controller = dynamic_cast<FileInfoWindowController *>(
        delegate.eventLoop->activeControllers.front().get());
    ASSERT_TRUE(controller);
    EXPECT_FALSE(held.walk()->stop_requested());
    auto *total = controller->window()->findChild<QLabel *>(QStringLiteral("totalSize"));
    ASSERT_TRUE(total);
    // 50 times 20 files of one byte make the 1000 bytes. The text is polled because the label may
    // be filled after the window has appeared.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return total->text().contains(QStringLiteral("(1000 bytes")); }, 5000))
        << total->text().toStdString();
    delegate.eventLoop->closeAllWindows();
}

// Where each control of the window is, marks and the controls shown only with edits
// left out: what a user sees move.
static std::map<std::string, QRect> layoutOf(const QWidget &window) {
    // Positions are in window coordinates, so moving the whole window changes nothing while a
    // shift of a parent pane shows in its children. Widgets without a name or with a "qt_" name
    // are skipped.
    std::map<std::string, QRect> places;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        const std::string name = widget->objectName().toStdString();
        if (name.empty() || name.starts_with("qt_") || !widget->isVisible())
            continue;
        places[name] = QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    }
    return places;
}

TEST_F(InfoWindowController, TheLayoutStaysWhileMarksComeAndGoAndFromFileToFolder) {
    auto controller = shownOn({dir.file("file.txt", "1"), dir.folder("folder")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return title(*controller) == "file.txt"; }, 5000));
    QWidget &window = *controller->window();
    // Sizes and places are read only once the window is exposed, because a layout may not be
    // settled before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QSize size = window.size();
    const auto atRest = layoutOf(window);

    // Three kinds of edit, a flag, the rights and the name, bring up marks in different parts of
    // the window.
    handled(*controller, std::make_shared<ToggleFileFlagMsg>(FileFlag::Invisible));
    handled(*controller, std::make_shared<PermissionsUpdatedMsg>(FilePermissions(0600)));
    handled(*controller, std::make_shared<FieldUpdatedMsg>(InfoWindowEditableField::FileName,
                                                           "edited.txt", true));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), size) << "marks do not grow the window";
    for (const auto &[name, place] : layoutOf(window)) {
        // A control that appeared with the edits has no earlier place to compare with, so only
        // those seen in both layouts count.
        if (atRest.count(name)) {
            EXPECT_EQ(place, atRest.at(name)) << name << " moved as marks appeared";
        }
    }

    handled(*controller, std::make_shared<FrontFileChangeMsg>(pathAt(dir / "folder")));
    QCoreApplication::processEvents();
    // A pane that is hidden for the folder is not in the map, and at() then throws, so the test
    // fails for a pane that vanished as well as for one that moved.
    for (const char *pane :
         {"basicInfo", "sizeAndTimestamps", "flags", "permissions", "extendedAttributes"})
        EXPECT_EQ(layoutOf(window).at(pane), atRest.at(pane)) << pane << " moved for a folder";

    // Taken again with the folder shown, so that the resize is the one difference between the two
    // layouts.
    const auto before = layoutOf(window);
    window.resize(size + QSize(0, 300));
    QCoreApplication::processEvents();
    for (const char *row : {"name", "kind", "tags", "location", "basicInfo"})
        EXPECT_EQ(layoutOf(window).at(row), before.at(row)) << row << " spread in a taller window";
    controller->window()->close();
}
