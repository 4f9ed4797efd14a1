/*
 * Tests the app delegate's message loop in two ways. Most cases call `update` directly and inspect
 * the command it returns, along with the delegate's own list of controllers. The last one starts
 * the loop on the main scheduler and feeds it through `accept`; its effects are awaited for up to
 * five seconds each, while Qt's events keep running.
 */
#include "app/elm_app_delegate.h"

#include "app/app_messages.h"
#include "support/log_capture.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using platform::WindowController;
using platform::log::Severity;

namespace {

// Compared as a whole string, so rewording the delegate's debug message fails the test below.
const char *const removedText = "remove window from active list...";

TEST(ElmAppDelegate, StartsSeededWithIdleAndAnEmptyState) {
    auto loop = std::make_shared<ElmAppDelegate>();
    ASSERT_TRUE(loop->state.has_value());
    ASSERT_NE(loop->relay, nullptr);
    EXPECT_NE(as<Idle>(loop->relay->value().first), nullptr);
    EXPECT_TRUE(loop->queue.isEmpty());
    EXPECT_TRUE(loop->activeControllers.empty());
}

TEST(ElmAppDelegate, WindowDidCloseRemovesOnlyTheFirstEntryOfThatController) {
    auto a = std::make_shared<WindowController>();
    auto b = std::make_shared<WindowController>();
    auto stranger = std::make_shared<WindowController>();
    using List = std::vector<std::shared_ptr<WindowController>>;
    struct Case {
        const char *name;
        List before;
        std::shared_ptr<WindowController> closed;
        List after;
        bool logged;
    };
    // In the first row, closing `a` in {a, b, a} drops index 0 and leaves {b, a}: a controller
    // listed twice needs two close messages to disappear.
    const Case cases[] = {
        {"listed twice", {a, b, a}, a, {b, a}, true},
        {"listed once", {a, b}, b, {a}, true},
        {"not listed", {a, b}, stranger, {a, b}, false},
        {"empty list", {}, a, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so the counts below concern a single `update` call.
        LogCapture log;
        auto loop = std::make_shared<ElmAppDelegate>();
        loop->activeControllers = c.before;
        auto [next, command] =
            loop->update(std::make_shared<const WindowDidCloseMsg>(*c.closed), AppState());
        EXPECT_EQ(loop->activeControllers, c.after);
        EXPECT_NE(as<None>(command), nullptr);
        EXPECT_EQ(log.texts(Severity::Debug),
                  c.logged ? std::vector<std::string>{removedText} : std::vector<std::string>{});
        // Counts entries of every severity, so a row that removes nothing must log nothing at all.
        EXPECT_EQ(log.entries().size(), c.logged ? 1u : 0u);
    }
}

TEST(ElmAppDelegate, ListWindowMsgAsksForShowListWindowWithTheRootItems) {
    // A null file system is enough here, since paths compare by URL alone.
    const std::vector<Path> roots{{nullptr, QUrl::fromLocalFile("/srv/one")},
                                  {nullptr, QUrl::fromLocalFile("/srv/two")}};
    auto loop = std::make_shared<ElmAppDelegate>();
    auto [next, command] =
        loop->update(std::make_shared<const ListWindowMsg>(roots, true), AppState());
    const auto *show = as<ShowListWindow>(command);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->topLevelPaths, roots);

    auto [unchanged, none] = loop->update(std::make_shared<const Idle>(), AppState());
    EXPECT_NE(as<None>(none), nullptr);
}

TEST(ElmAppDelegate, RunningLoopRefusesShowListWindowWithAWarningAndOpensNothing) {
    LogCapture log;
    // Counted before the loop starts, as the baseline for the closing check that no window was
    // opened.
    const auto windowsBefore = QApplication::topLevelWidgets().size();
    auto loop = std::make_shared<ElmAppDelegate>();
    auto subscription = loop->start(platform::reactive::MainScheduler::instance());

    loop->accept(std::make_shared<const ListWindowMsg>(
        std::vector<Path>{{nullptr, QUrl::fromLocalFile("/srv/one")}}, false));
    const std::string warning =
        "No command should be issued through the elm state machine. type=[ShowListWindow]";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.texts(Severity::Warning).empty(); }, 5000));
    EXPECT_EQ(log.texts(Severity::Warning), std::vector<std::string>{warning});

    // The Idle answer queues nothing; the loop still takes the next message.
    auto controller = std::make_shared<WindowController>();
    // Watches the controller's lifetime without extending it.
    const std::weak_ptr<WindowController> closed = controller;
    loop->activeControllers.push_back(controller);
    loop->accept(std::make_shared<const WindowDidCloseMsg>(*controller));
    // The test gives up its own reference before events run again, leaving the list's entry to
    // keep the controller alive. Holding on to it would make the `expired()` check fail even after
    // a correct removal.
    controller.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loop->activeControllers.empty(); }, 5000));
    // The list can empty while a message is still being handled, so the queue is awaited
    // separately.
    EXPECT_TRUE(QTest::qWaitFor([&] { return loop->queue.isEmpty(); }, 5000));
    // The loop's relay still holds the close message, and the window is gone all the same.
    EXPECT_TRUE(closed.expired());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
    subscription.dispose();
}

} // namespace
