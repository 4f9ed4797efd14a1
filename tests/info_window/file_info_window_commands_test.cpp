/*
 * Runs info window commands against real files in a temporary folder and checks their answers, the
 * messages that follow, the log and the alerts on screen. A command usually answers at once with
 * Idle, and its real result arrives later as a message in the controller's queue. Tests on an idle
 * window call the command directly and read that queue, while tests on a shown window hand in
 * messages and look at the widgets. Scoped replacements for the recycler, save panel and default
 * application must be in place before the command is called. Because results come late, a test
 * first waits for the expected one and then drains the main thread, so that a surplus message or
 * alert is caught too.
 */
#include "info_window/file_info_window_controller.h"

#include "app/app_delegate.h"
#include "app/app_messages.h"
#include "app/register_interface_classes.h"
#include "info_window/date_adjuster_sheet.h"
#include "info_window/date_picker_sheet.h"
#include "info_window/info_window_commands.h"
#include "info_window/info_window_messages.h"
#include "info_window/path_state.h"
#include "list_window/list_window.h"
#include "platform/diagnostics/type_name.h"
#include "platform/error.h"
#include "platform/fs/recycler.h"
#include "platform/runtime/dispatch.h"
#include "platform/ui/file_manager_service.h"
#include "platform/ui/outline_view.h"
#include "platform/ui/save_panel.h"
#include "platform/ui/workspace.h"
#include "utilities/file_system.h"

#include "support/log_capture.h"
#include "support/path_at.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using platform::log::Severity;
using testing::Contains;
using testing::HasSubstr;

namespace {

using Date = FileAttributeView::Date;
using Answer = platform::reactive::SingleEvent<MsgPtr>;

// Keeps the completion of the latest request, to be answered when the test says, from
// another thread, as the workspace's recycler answers.
class HeldRecycler final : public platform::Recycler {
public:
    // Runs under the lock because a command may call it from another thread while the test polls
    // requests(). The paths of successive requests pile up, but a new completion overwrites the
    // previous one, so only the latest request can still be answered.
    void recycle(std::vector<std::string> paths, platform::RecycleCompletion completion) override {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(paths));
        m_completion = std::move(completion);
    }

    // Returns a copy made under the lock, so the caller can compare it at leisure while another
    // request is being added.
    std::vector<std::vector<std::string>> requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    /// Ends the latest request, its one item gone unless `error`, and waits for the end.
    void answer(std::optional<platform::Error> error) {
        // Moved out under the lock but called after it is released: a completion that asked for
        // another recycle would otherwise block on this same mutex. A request must have come in
        // before, since the success path reads the last entry of m_requests.
        platform::RecycleCompletion completion;
        platform::RecycledItems recycled;
        {
            std::lock_guard lock(m_mutex);
            completion = std::move(m_completion);
            // On success only the first path of the latest request is reported, paired with a
            // made-up place in the trash; nothing on disk is moved. With an error the list stays
            // empty.
            if (!error)
                recycled.emplace_back(m_requests.back().front(), "/trash/item");
        }
        // The thread borrows the locals by reference, which holds because join() comes before they
        // go out of scope. When answer() returns the completion has run, though work it posted to
        // the main thread may still be waiting.
        std::thread([&] { completion(std::move(recycled), std::move(error)); }).join();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::vector<std::string>> m_requests;
    platform::RecycleCompletion m_completion;
};

// Gives failure output a readable name for whatever message came instead of the expected one; a
// null message prints as "null" and is not dereferenced.
std::string typeOf(const MsgPtr &msg) {
    return msg ? platform::unqualifiedTypeName(*msg) : "null";
}

// Real files in a temporary folder and two ways to hold a window on them: an idle one,
// whose loop never runs, so every message handed to it stays in its queue for the test
// to read; and a shown one with its loop running, for what a user would see.
class InfoWindowCommands : public testing::Test {
protected:
    // Runs once before the first test of a suite, and again for the derived fixture, which
    // inherits it and counts as a suite of its own.
    static void SetUpTestSuite() { registerInterfaceClasses(); }

    /// Bootstrapped on `files`, with a shown window of its own, its loop not started.
    std::shared_ptr<FileInfoWindowController> idleOn(const std::vector<Path> &files) {
        // Without showInfoWindow() the loop is not started, so a bare widget stands in as the
        // window that alerts and sheets attach to.
        auto controller = std::make_shared<FileInfoWindowController>();
        EXPECT_TRUE(controller->bootstrap(files));
        controller->setWindow(new QWidget);
        controller->window()->show();
        return controller;
    }

    /// The real info window on `files`, shown, its loop started.
    std::shared_ptr<FileInfoWindowController> shownOn(const std::vector<Path> &files) {
        auto controller = std::make_shared<FileInfoWindowController>();
        EXPECT_TRUE(controller->bootstrap(files));
        controller->showInfoWindow();
        return controller;
    }

    /// What `cmd` answers; these commands answer before call returns.
    static Answer answerOf(FileInfoWindowController &controller, CmdPtr cmd) {
        // The callback writes to this local by reference, so the helper suits only commands that
        // answer within call(). If none came, the expectation fails without ending the test, and
        // the error returned in its place has index 1, so checks for a message fail as well and
        // nothing throws on an empty optional.
        std::optional<Answer> answer;
        controller.call(cmd).subscribe([&](Answer event) { answer = std::move(event); });
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(Answer(std::in_place_index<1>, platform::Error::invalidArgument()));
    }

    // An Answer holds a message at index 0 or an error at index 1. Both an error and a message
    // other than Idle give false.
    static bool answersIdle(FileInfoWindowController &controller, CmdPtr cmd) {
        const Answer answer = answerOf(controller, std::move(cmd));
        return answer.index() == 0 && as<Idle>(std::get<0>(answer));
    }

    /// Runs what was posted to the main thread before now.
    static void drainMain() {
        // Posts a marker behind the work already queued and spins the Qt event loop until the
        // marker has run. A timeout here is a fatal failure, but it only leaves this helper: the
        // calling test carries on.
        bool ran = false;
        platform::dispatch::onMain([&] { ran = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, 5000));
    }

    /// The messages handed to an idle window, in order.
    static std::vector<MsgPtr> received(const FileInfoWindowController &controller) {
        // Slots before the head have already been taken out, so reading starts at the head: with
        // three slots and a head of 1, slots 1 and 2 are returned. Nothing is dequeued, so a later
        // call sees the same messages again.
        std::vector<MsgPtr> messages;
        const auto &slots = controller.queue.array();
        for (std::size_t index = controller.queue.head(); index < slots.size(); ++index)
            messages.push_back(*slots[index]);
        return messages;
    }

    /// Waits until an idle window holds `count` messages, then for anything more.
    static std::vector<MsgPtr> receivedOnce(const FileInfoWindowController &controller,
                                            std::size_t count) {
        (void)QTest::qWaitFor([&] { return controller.queue.count() >= count; }, 5000);
        // The wait's result is ignored because callers check the size themselves, and a timeout
        // shows up there as too few messages. Draining afterwards lets a surplus message arrive
        // and break that check. With a count of 0 the wait ends at once and the drain alone gives
        // stray messages their chance.
        drainMain();
        return received(controller);
    }

    // findChildren also returns boxes that are hidden or already dismissed, hence the visibility
    // check. Only boxes that are descendants of the controller's window are found, so an alert
    // without that parent has to be looked up among the top-level widgets.
    static std::vector<QMessageBox *> alertsOn(const FileInfoWindowController &controller) {
        std::vector<QMessageBox *> shown;
        for (QMessageBox *box : controller.window()->findChildren<QMessageBox *>())
            if (box->isVisible())
                shown.push_back(box);
        return shown;
    }

    /// Waits for an alert on a shown window and for its loop to settle.
    static std::vector<QMessageBox *> alertsAfterLoop(const FileInfoWindowController &controller) {
        (void)QTest::qWaitFor([&] { return !alertsOn(controller).empty(); }, 5000);
        (void)QTest::qWaitFor([&] { return controller.queue.isEmpty(); }, 5000);
        // The order of the waits matters: the queue can be empty for a moment before the alert is
        // up, so emptiness counts only after an alert was seen. The final drain lets a second
        // alert appear, which the callers' size checks would then report.
        drainMain();
        return alertsOn(controller);
    }

    // Built afresh for each test, as are the folder and the file. The list window test finds the
    // new window through this object's event loop.
    AppDelegate delegate;
    TempDir dir;
    // Initialised from dir, so it must stay declared after it: members are constructed in order of
    // declaration.
    const Path file = pathAt(dir.file("file.txt", "mine"));
};

} // namespace

TEST_F(InfoWindowCommands, OpenFileWithoutAnApplicationLogsNoneAndOpensWithTheDefault) {
    std::vector<QUrl> opened;
    platform::workspace::ScopedDefaultApplication opener([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    auto controller = idleOn({file});
    LogCapture capture;

    EXPECT_TRUE(answersIdle(*controller, std::make_shared<OpenFile>(file, std::nullopt)));

    EXPECT_THAT(capture.texts(Severity::Debug),
                Contains("opening file. file=[" + file.description() + "] alternate-app=[none]"));
    // The Idle answer does not promise that the file has been opened yet, so the test waits for
    // the URL before comparing it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 5000));
    EXPECT_EQ(opened, std::vector<QUrl>{file.url});
}

TEST_F(InfoWindowCommands, SuccessfulMoveAnswersTheReplacementOfItsSource) {
    auto controller = idleOn({file});
    const Path destination = pathAt(dir / "moved.txt");

    const Answer answer = answerOf(*controller, std::make_shared<MoveFile>(file, destination));

    // Has to be a fatal check: std::get<0> throws when the answer holds an error, so the lines
    // below may run only once a message is certain.
    ASSERT_EQ(answer.index(), 0u);
    const auto *replace = as<ReplaceItemMsg>(std::get<0>(answer));
    ASSERT_NE(replace, nullptr) << typeOf(std::get<0>(answer));
    EXPECT_EQ(replace->original, file);
    EXPECT_EQ(replace->replacement, destination);
    EXPECT_EQ(contentsOfFile(dir / "moved.txt"), "mine");
    EXPECT_FALSE(fs::exists(file.fsPath()));
}

TEST_F(InfoWindowCommands, MoveOntoAnExistingItemShowsTheMoveAlertAndKeepsTheFile) {
    const Path taken = pathAt(dir.file("taken.txt", "theirs"));
    auto controller = shownOn({file});

    // The request takes the destination first and the source second, the reverse of the MoveFile
    // command. Here taken.txt is the destination and file.txt the source.
    controller->accept(std::make_shared<MoveFileRequestMsg>(taken, file));

    const auto alerts = alertsAfterLoop(*controller);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.front()->text(), QStringLiteral("Quorvel was unable to move the file."));
    EXPECT_EQ(alerts.front()->informativeText(),
              QString::fromStdString(platform::Error::posix(EEXIST).localizedDescription()))
        << "the reason is the error the move met";
    EXPECT_EQ(contentsOfFile(file.fsPath()), "mine");
    EXPECT_EQ(contentsOfFile(taken.fsPath()), "theirs");
    // A refused move must leave the window on its old path. Had the replacement been applied
    // anyway, the window would now show taken.txt.
    EXPECT_EQ(controller->state->files, std::vector<Path>{file});
    controller->window()->close();
}

// Two kinds of edit call for two kinds of refresh. After a rename the old path is no longer valid,
// so a message carrying both the old and the new path is sent; an edit written in place keeps the
// path and needs only that one.
TEST_F(InfoWindowCommands, ApplyRefreshesTheFileItWroteByItsPath) {
    const struct {
        const char *label;
        std::function<void(PathState &)> edit;
        const char *sent;
    } cases[] = {
        {"renamed", [](PathState &state) { state.name().value = "renamed.txt"; }, "ReplaceItemMsg"},
        {"written in place",
         [](PathState &state) { state.modified().value = Date(std::chrono::seconds(86400)); },
         "FileUpdatedMsg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Created anew in each round, because the first case renames item.txt to renamed.txt and
        // leaves nothing at this path for the second.
        const Path item = pathAt(dir.file("item.txt", "x"));
        auto controller = idleOn({item});
        PathState &state = controller->state->currentState();
        // The edit goes into the controller's own state through the reference, and
        // generateChangeSet() must come after it, or the set would not contain the edit.
        c.edit(state);

        EXPECT_TRUE(answersIdle(*controller,
                                std::make_shared<ApplyChanges>(item, state.generateChangeSet())));

        // Waits for the refresh, then drains, so an error message sent behind it would make the
        // size 2 and fail the check.
        const auto messages = receivedOnce(*controller, 1);
        ASSERT_EQ(messages.size(), 1u) << "nothing failed, so no alert";
        EXPECT_EQ(typeOf(messages.front()), c.sent);
        if (const auto *replace = as<ReplaceItemMsg>(messages.front())) {
            EXPECT_EQ(replace->original, item);
            EXPECT_EQ(replace->replacement, pathAt(dir / "renamed.txt"));
        }
        if (const auto *updated = as<FileUpdatedMsg>(messages.front())) {
            EXPECT_EQ(updated->file, item);
        }
    }
}

// Linux cannot set a creation date, a rename onto a taken name is refused, and some
// edits are never written: after the refresh each would be gone without a word.
TEST_F(InfoWindowCommands, ApplyNamesEveryEditThatDidNotReachTheDisk) {
    // Occupies the name that the rename case asks for. Without this file the rename would succeed
    // and there would be no lost edit to report.
    dir.file("taken.txt", "theirs");
    const struct {
        const char *label;
        std::function<void(PathState &)> edit;
        std::vector<std::string> lines;
    } cases[] = {
        {"creation date",
         [](PathState &state) { state.created().value = Date(std::chrono::seconds(86400)); },
         {"The creation date could not be written: Operation not supported."}},
        {"rename onto a taken name",
         [](PathState &state) { state.name().value = "taken.txt"; },
         {"The new name \"taken.txt\" could not be written: File exists."}},
        {"edits never written",
         [](PathState &state) {
             state.isFileLocked().value = true;
             state.type().value = "APPL";
         },
         {"Quorvel does not write these edits: the locked flag, the type code."}},
    };
    // The same file.txt serves all the rounds, since none of these edits reaches the disk: the
    // refused rename leaves it under its old name.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        auto controller = idleOn({file});
        PathState &state = controller->state->currentState();
        c.edit(state);

        EXPECT_TRUE(answersIdle(*controller,
                                std::make_shared<ApplyChanges>(file, state.generateChangeSet())));

        const auto messages = receivedOnce(*controller, 2);
        ASSERT_EQ(messages.size(), 2u);
        // The order is part of the contract: the file is refreshed from disk first and the report
        // on what was lost follows it.
        EXPECT_EQ(typeOf(messages[0]), "FileUpdatedMsg") << "the refresh comes first";
        const auto *error = as<ErrorMsg>(messages[1]);
        ASSERT_NE(error, nullptr) << typeOf(messages[1]);
        EXPECT_EQ(error->cmd, nullptr) << "the loop shows a message without a command";
        ASSERT_TRUE(error->message);
        // The text is a headline naming the file plus one or more reason lines. They are matched
        // as substrings, so the cases state only the line they are about.
        EXPECT_THAT(*error->message, HasSubstr("Some changes to \"file.txt\" were not saved."));
        for (const std::string &line : c.lines)
            EXPECT_THAT(*error->message, HasSubstr(line));
    }
}

// Mixes one edit that can be written, the modification date of file.txt, with one that is not, the
// stationery flag of other.txt. This shows that a loss in one file does not stop the refresh of
// the other.
TEST_F(InfoWindowCommands, ApplyAllRefreshesEveryFileAndNamesOnlyTheOnesThatLostEdits) {
    const Path other = pathAt(dir.file("other.txt", "x"));
    auto controller = idleOn({file, other});
    PathState &first = *controller->state->states[0];
    PathState &second = *controller->state->states[1];
    first.modified().value = Date(std::chrono::seconds(86400));
    second.isStationary().value = true;

    EXPECT_TRUE(answersIdle(
        *controller, std::make_shared<ApplyAllChanges>(std::vector<ApplyAllChanges::Change>{
                         {file, first.generateChangeSet()}, {other, second.generateChangeSet()}})));

    // Two files give three messages: one refresh per file in the order of the changes, then a
    // single error for the whole batch.
    const auto messages = receivedOnce(*controller, 3);
    ASSERT_EQ(messages.size(), 3u);
    const auto *firstUpdated = as<FileUpdatedMsg>(messages[0]);
    const auto *secondUpdated = as<FileUpdatedMsg>(messages[1]);
    ASSERT_TRUE(firstUpdated && secondUpdated);
    EXPECT_EQ(firstUpdated->file, file);
    EXPECT_EQ(secondUpdated->file, other);
    const auto *error = as<ErrorMsg>(messages[2]);
    ASSERT_TRUE(error && error->message) << typeOf(messages[2]);
    // Compared in full and not by substring, because the point is also what must be absent:
    // file.txt lost nothing and may not be mentioned.
    EXPECT_EQ(*error->message, "Some changes to \"other.txt\" were not saved.\n"
                               "Quorvel does not write these edits: the stationery flag.");
}

// Takes the same failure as the creation date case above through the running loop, from the edit
// and the button click to the alert. The timestamp message has to go in first, so that the click
// finds an edit to apply.
TEST_F(InfoWindowCommands, AppliedCreationDateEditShowsOneAlertNamingIt) {
    auto controller = shownOn({file});
    controller->accept(std::make_shared<UpdateTimestampMsg>(TimestampType::Creation,
                                                            Date(std::chrono::seconds(86400))));
    controller->accept(std::make_shared<ButtonClickedMsg>(
        InfoWindowButtonType{InfoWindowButtonType::ApplyChanges{false}}));

    const auto alerts = alertsAfterLoop(*controller);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_THAT(alerts.front()->informativeText().toStdString(),
                HasSubstr("The creation date could not be written: Operation not supported."));
    EXPECT_EQ(alerts.front()->windowModality(), Qt::WindowModal);
    // The window counts as unedited after the apply even though the date was not written, so the
    // alert is the user's only sign that the edit was lost.
    EXPECT_FALSE(controller->state->dirty);
    controller->window()->close();
}

// An empty panel answer stands for a cancelled panel, and a null `sent` means that no message may
// follow. The move command names its file, while the copy command carries none and falls back on
// the window's current file.
TEST_F(InfoWindowCommands, SavePanelSendsOneRequestForAChosenPlaceAndNothingWhenCancelled) {
    const Path other = pathAt(dir.file("other.txt"));
    const Path chosen = pathAt(dir / "chosen.txt");
    const struct {
        const char *label;
        CmdPtr cmd;
        platform::SavePanelAnswer answer;
        const char *sent;
    } cases[] = {
        {"move", std::make_shared<PickLocationForMove>(other), chosen.fsPath(),
         "MoveFileRequestMsg"},
        {"copy", std::make_shared<PickLocationForCopy>(), chosen.fsPath(), "CopyFileRequestMsg"},
        {"cancelled", std::make_shared<PickLocationForMove>(other), std::nullopt, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> asked;
        platform::ScopedSavePanelAnswerer answerer([&](const std::string &name) {
            asked.push_back(name);
            return c.answer;
        });
        // Holds two files, with file.txt as the current one. The move is asked for other.txt, so
        // the name offered to the panel shows which of the two the command used.
        auto controller = idleOn({file, other});

        EXPECT_TRUE(answersIdle(*controller, c.cmd));

        // Needed above all for the cancelled case: an empty queue proves something only once the
        // panel has been asked and has answered. Without this wait the test could pass before the
        // panel ran.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.empty(); }, 5000));
        const auto messages = receivedOnce(*controller, c.sent ? 1 : 0);
        if (!c.sent) {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(typeOf(messages.front()), c.sent);
        if (const auto *move = as<MoveFileRequestMsg>(messages.front())) {
            EXPECT_EQ(asked, std::vector<std::string>{"other.txt"}) << "the file it was asked for";
            EXPECT_EQ(move->source, other);
            ASSERT_TRUE(move->destination);
            EXPECT_EQ(*move->destination, chosen);
            EXPECT_EQ(move->destination->fileSystem, FileSystems::defaultFileSystem());
        }
        if (const auto *copy = as<CopyFileRequestMsg>(messages.front())) {
            EXPECT_EQ(asked, std::vector<std::string>{"file.txt"}) << "the current file";
            ASSERT_TRUE(copy->destination);
            EXPECT_EQ(*copy->destination, chosen);
            EXPECT_EQ(copy->destination->fileSystem, FileSystems::defaultFileSystem());
        }
    }
}

TEST_F(InfoWindowCommands, FailedRecycleSendsItsErrorWithTheItemNamed) {
    const Path twoLines = pathAt(dir.file("two\nlines <b>.txt"));
    const std::string shownTwoLines = pathAt(dir / "two").description() + "\u23CElines <b>.txt";
    const struct {
        const char *label;
        Path item;
        std::string shownName;
    } cases[] = {
        {"a plain name", file, file.description()},
        {"a newline shows as a mark, markup as text", twoLines, shownTwoLines},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        auto recycler = std::make_shared<HeldRecycler>();
        // Puts the held recycler in place for this round only. The test keeps its own shared
        // pointer so that it can read the requests and decide when they end.
        platform::ScopedRecycler seam(recycler);
        auto controller = idleOn({c.item});
        const auto recycle = std::make_shared<RecycleItem>(c.item);
        LogCapture capture;

        EXPECT_TRUE(answersIdle(*controller, recycle));
        ASSERT_EQ(recycler->requests(), std::vector<std::vector<std::string>>{{c.item.fsPath()}});
        // The Idle answer says only that the request was handed over. The outcome must not be
        // announced until the recycler calls the completion.
        EXPECT_TRUE(controller->queue.isEmpty()) << "nothing before the recycler ends";
        recycler->answer(platform::Error::posix(EACCES));

        const auto messages = receivedOnce(*controller, 1);
        ASSERT_EQ(messages.size(), 1u);
        const auto *error = as<ErrorMsg>(messages.front());
        ASSERT_NE(error, nullptr) << typeOf(messages.front());
        // Compares pointers: the error carries the very command object that was called, not an
        // equal one.
        EXPECT_EQ(error->cmd, recycle);
        ASSERT_TRUE(error->error);
        EXPECT_EQ(error->error->code(), EACCES);
        EXPECT_EQ(error->message, "Unable to recycle \"" + c.shownName + "\"");
        // The log line has the path's plain description, while the message above has the display
        // form in which a newline becomes a mark.
        EXPECT_THAT(capture.texts(Severity::Error),
                    Contains(HasSubstr("failed to recycle item. item=" + c.item.description())));
    }
}

TEST_F(InfoWindowCommands, RecycleEndingAfterTheWindowWentLogsAndSendsNothing) {
    auto recycler = std::make_shared<HeldRecycler>();
    platform::ScopedRecycler seam(recycler);
    auto controller = shownOn({file});
    controller->accept(std::make_shared<RecycleCurrentItemMsg>());
    // Closing the window before the request reached the recycler would leave answer() with no
    // completion to call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recycler->requests().empty(); }, 5000));
    // Watches the controller without keeping it alive. Once the window is closed and the test's
    // own reference dropped, expiry shows that the pending completion does not hold the controller
    // either.
    const std::weak_ptr<FileInfoWindowController> watched = controller;
    controller->window()->close();
    controller.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.expired(); }, 5000));
    LogCapture capture;

    // The completion now runs with no controller left. It must cope with that and still log the
    // success, which the capture started just above picks up.
    recycler->answer(std::nullopt);
    drainMain();

    EXPECT_THAT(capture.texts(Severity::Debug),
                Contains("recycled item successfully. item=" + file.description()));
}

// The window's loop calls its commands on a queue of its own, never on the main thread.
class InfoWindowCommandsOffMain : public InfoWindowCommands {
protected:
    // The main thread sits in join() and handles no events meanwhile, so a command that waited for
    // the main thread before answering would hang here. Work meant for that thread has to be
    // posted and is run by the waits that follow.
    static Answer answerOffMain(FileInfoWindowController &controller, CmdPtr cmd) {
        std::optional<Answer> answer;
        std::thread([&] { answer = answerOf(controller, std::move(cmd)); }).join();
        return answer.value_or(Answer(std::in_place_index<1>, platform::Error::invalidArgument()));
    }
    static bool isIdle(const Answer &answer) {
        return answer.index() == 0 && as<Idle>(std::get<0>(answer));
    }
    // Ends visible message boxes wherever they are parented. Objects released with deleteLater()
    // are then destroyed right away by sending their deferred delete events, so that they do not
    // linger into the next step.
    static void closeAlerts() {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                box->done(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(InfoWindowCommandsOffMain, CopyFileCopiesOrAnswersTheError) {
    const Path taken = pathAt(dir.file("taken.txt", "theirs"));
    const Path fresh = pathAt(dir / "copy.txt");
    auto controller = idleOn({file});

    EXPECT_TRUE(isIdle(answerOffMain(*controller, std::make_shared<CopyFile>(file, fresh))));
    EXPECT_EQ(contentsOfFile(fresh.fsPath()), "mine");

    // A taken destination is refused, not overwritten: the answer is the error itself at index 1,
    // and taken.txt keeps its content.
    const Answer refused = answerOffMain(*controller, std::make_shared<CopyFile>(file, taken));
    ASSERT_EQ(refused.index(), 1u);
    EXPECT_EQ(std::get<1>(refused).code(), EEXIST);
    EXPECT_EQ(contentsOfFile(taken.fsPath()), "theirs");
}

TEST_F(InfoWindowCommandsOffMain, ShowFinderInfoAndRevealAskForTheFileOnTheMainThread) {
    // Points the session bus at a socket path that does not exist in the temporary folder, so
    // connecting fails on any machine, whether or not it has a desktop session running.
    platform::file_manager_service::ScopedSessionBus noBus("unix:path=" +
                                                           (dir / "no-bus").string());
    std::vector<QUrl> opened;
    std::vector<bool> openedOnMain;
    platform::workspace::ScopedDefaultApplication opener([&](const QUrl &url) {
        opened.push_back(url);
        openedOnMain.push_back(platform::dispatch::isMainThread());
        return true;
    });
    auto controller = idleOn({file});
    LogCapture capture;

    EXPECT_TRUE(isIdle(answerOffMain(*controller, std::make_shared<ShowFinderInfo>(file))));
    // The failure is logged some time after the Idle answer, so the log is polled until the exact
    // line appears.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto texts = capture.texts(Severity::Error);
        return std::find(texts.begin(), texts.end(),
                         "failed to execute script. path=[" + file.description() +
                             "] error=[no session bus]") != texts.end();
    }));
    EXPECT_THAT(capture.texts(Severity::Debug),
                Contains("script created successfully. path=[" + file.description() + "]"));
    // Lets the failed request finish and clears whatever alert it put up before the next command
    // starts.
    drainMain();
    closeAlerts();

    EXPECT_TRUE(isIdle(answerOffMain(*controller, std::make_shared<RevealInFinder>(file))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 5000));
    // With no bus to ask for the file itself, revealing it opens the folder that holds it, hence
    // the folder's URL and not the file's.
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(dir.path()))});
    EXPECT_EQ(openedOnMain, std::vector<bool>{true});
}

TEST_F(InfoWindowCommandsOffMain, CloseWindowClosesItOnTheMainThread) {
    // Notes the thread of each close event its window gets.
    struct CloseWatcher final : QObject {
        std::vector<bool> onMain;
        // Returning false passes the event on, so the watcher only takes notes and the window
        // still closes.
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::Close)
                onMain.push_back(platform::dispatch::isMainThread());
            return false;
        }
    } watcher;
    auto controller = shownOn({file});
    controller->window()->installEventFilter(&watcher);

    EXPECT_TRUE(isIdle(answerOffMain(*controller, std::make_shared<CloseWindow>())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->window()->isVisible(); }, 5000));
    // Comparing the whole list checks two things at once: exactly one close event came, and it
    // came on the main thread.
    EXPECT_EQ(watcher.onMain, std::vector<bool>{true});
    controller->window()->removeEventFilter(&watcher);
}

// The counterpart of the recycle that outlives its window: here the controller is still there, so
// success is reported to it as a message to remove the item.
TEST_F(InfoWindowCommandsOffMain, ARecycleThatSucceedsWithTheWindowOpenRemovesTheItem) {
    auto recycler = std::make_shared<HeldRecycler>();
    platform::ScopedRecycler seam(recycler);
    auto controller = idleOn({file});

    EXPECT_TRUE(isIdle(answerOffMain(*controller, std::make_shared<RecycleItem>(file))));
    ASSERT_EQ(recycler->requests(), std::vector<std::vector<std::string>>{{file.fsPath()}});
    recycler->answer(std::nullopt);

    const auto messages = receivedOnce(*controller, 1);
    ASSERT_EQ(messages.size(), 1u);
    const auto *removed = as<RemoveItemMsg>(messages.front());
    ASSERT_NE(removed, nullptr) << typeOf(messages.front());
    EXPECT_EQ(removed->item, file);
}

TEST_F(InfoWindowCommands, ListWindowShowsWithARowPerPathAndNoneForNoPaths) {
    const Path other = pathAt(dir.file("other.txt"));
    const struct {
        const char *label;
        std::vector<Path> paths;
    } cases[] = {{"no paths", {}}, {"two paths", {file, other}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        auto controller = idleOn({file});
        auto &shown = delegate.eventLoop->activeControllers;
        // The list outlives a round, so it is emptied first. Otherwise the wait below could end at
        // once and front() could be the previous round's window.
        shown.clear();

        EXPECT_TRUE(answersIdle(*controller, std::make_shared<ShowListWindow>(c.paths)));

        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 5000));
        auto *list = dynamic_cast<ListWindow *>(shown.front().get());
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->window(), nullptr);
        EXPECT_TRUE(list->window()->isVisible());
        auto *outline = list->window()->findChild<platform::OutlineView *>();
        ASSERT_NE(outline, nullptr);
        const int rows = static_cast<int>(c.paths.size());
        // Waits because the rows may be filled in after the window is shown. For no paths the
        // expected count is 0.
        EXPECT_TRUE(QTest::qWaitFor([&] { return outline->numberOfRows() == rows; }, 5000))
            << outline->numberOfRows();
        list->window()->close();
    }
}

TEST_F(InfoWindowCommands, NextDateSheetReplacesTheShownOneAndSendsThroughTheWindow) {
    auto controller = idleOn({file});
    const Date start(std::chrono::seconds(1'000'000'000));

    EXPECT_TRUE(answersIdle(*controller,
                            std::make_shared<ShowDatePickerSheet>(TimestampType::Modified, start)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->activeSheet() != nullptr; }, 5000));
    // QPointer turns null when its object is destroyed, which is how the test later tells a
    // released sheet from one that is merely hidden.
    QPointer<QObject> picker = controller->activeSheet();
    EXPECT_NE(qobject_cast<DatePickerSheetController *>(picker), nullptr);
    QPointer<QDialog> pickerWindow = controller->window()->findChild<QDialog *>();
    ASSERT_NE(pickerWindow, nullptr);
    EXPECT_TRUE(pickerWindow->isVisible());
    EXPECT_EQ(pickerWindow->windowModality(), Qt::WindowModal);

    EXPECT_TRUE(answersIdle(
        *controller, std::make_shared<ShowDateAdjusterSheet>(TimestampType::Accessed, start)));
    // Once the picker is destroyed its QPointer reads null, so while no sheet is active both sides
    // are null and the wait goes on. It normally ends when the adjuster has taken over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->activeSheet() != picker; }, 5000));
    EXPECT_TRUE(picker.isNull()) << "the first sheet is released";
    EXPECT_TRUE(pickerWindow.isNull());
    auto *adjuster = qobject_cast<DateAdjusterSheet *>(controller->activeSheet());
    ASSERT_NE(adjuster, nullptr);
    // The search returns the first dialog under the window. This is the adjuster's because the
    // picker's dialog was just found to be gone.
    QDialog *adjusterWindow = controller->window()->findChild<QDialog *>();
    ASSERT_NE(adjusterWindow, nullptr);
    EXPECT_TRUE(adjusterWindow->isVisible());

    // Confirms without touching the controls, so the date sent back must equal the one the sheet
    // was opened with, and the type must be that of the second sheet, not the first.
    adjusterWindow->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    const auto messages = receivedOnce(*controller, 1);
    ASSERT_EQ(messages.size(), 1u);
    const auto *update = as<UpdateTimestampMsg>(messages.front());
    ASSERT_NE(update, nullptr) << typeOf(messages.front());
    EXPECT_EQ(update->type, TimestampType::Accessed);
    EXPECT_EQ(update->value, start);
}

// A failure with a known operation puts the operation in the headline and the reason below it. A
// custom message leaves the headline empty and shows its text below, and a move without a reason
// leaves the lower part empty.
TEST_F(InfoWindowCommands, ErrorAlertShowsWhatFailedAndWhyWithOneCloseButton) {
    const struct {
        const char *label;
        ErrorMessage message;
        QString text;
        QString informativeText;
    } cases[] = {
        {"custom", {ErrorMessage::CustomMessage{"Exactly this."}}, "", "Exactly this."},
        {"copy",
         {ErrorMessage::CopyFailed{"No space left on device"}},
         "Quorvel was unable to copy the file.",
         "No space left on device"},
        {"move",
         {ErrorMessage::MoveFailed{"File exists"}},
         "Quorvel was unable to move the file.",
         "File exists"},
        {"move for no known reason",
         {ErrorMessage::MoveFailed{}},
         "Quorvel was unable to move the file.",
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A new window in each round keeps the alert of the round before out of the count.
        auto controller = idleOn({file});

        EXPECT_TRUE(answersIdle(*controller, std::make_shared<DisplayError>(c.message)));

        ASSERT_TRUE(QTest::qWaitFor([&] { return !alertsOn(*controller).empty(); }, 5000));
        const auto alerts = alertsOn(*controller);
        ASSERT_EQ(alerts.size(), 1u);
        const QMessageBox &alert = *alerts.front();
        EXPECT_EQ(alert.text(), c.text);
        EXPECT_EQ(alert.informativeText(), c.informativeText);
        EXPECT_EQ(alert.icon(), QMessageBox::Warning);
        EXPECT_EQ(alert.windowModality(), Qt::WindowModal);
        ASSERT_EQ(alert.buttons().size(), 1);
        EXPECT_EQ(alert.buttons().front()->text(), QStringLiteral("Close"));
    }
}

// The file went while its window was open: the apply finds nothing to refresh, and the
// window closes with an alert of its own naming the file, not silently.
TEST_F(InfoWindowCommands, ApplyOnAVanishedFileClosesTheWindowWithAnAlertNamingIt) {
    auto controller = shownOn({file});
    controller->accept(std::make_shared<UpdateTimestampMsg>(TimestampType::Modified,
                                                            Date(std::chrono::seconds(86400))));
    // The file is deleted between opening the window and applying, so the controller still holds
    // its path while nothing exists there any more.
    std::filesystem::remove(file.fsPath());
    controller->accept(std::make_shared<ButtonClickedMsg>(
        InfoWindowButtonType{InfoWindowButtonType::ApplyChanges{false}}));

    // Searched among all top-level widgets and not with alertsOn(), which sees only boxes under
    // the controller's window, and that window is closing.
    QMessageBox *farewell = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                    farewell = box;
            return farewell != nullptr;
        },
        5000));
    ASSERT_NE(farewell, nullptr);
    EXPECT_EQ(farewell->informativeText(),
              QStringLiteral("\"file.txt\" is no longer there: it was moved or deleted."));
    EXPECT_FALSE(controller->window()->isVisible());
    // Dismisses the alert so that it is not still on screen when later tests look for visible
    // message boxes.
    farewell->close();
}
