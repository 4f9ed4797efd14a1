/*
 * Loads the window that carries the application's menu bar and checks its menus, its named actions
 * and what quitting and closing do. Each test loads a window of its own and finds actions by
 * object name, so renaming one breaks these lookups. The quit test runs the application's real
 * event loop, and the close test needs a platform that can make a window active.
 */
#include "platform/ui/menu_bar_window.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(MenuBarWindow, HoldsTheMainMenusAndNothingElse) {
    auto window = platform::loadMenuBarWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Quorvel");
    EXPECT_EQ(window->centralWidget(), nullptr);

    QStringList titles;
    for (QAction *action : window->menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, QStringList({"Quorvel", "File", "Go"}));

    // The items the menu actions are wired to by name.
    for (const char *name :
         {"actionShowQuorvelInfo", "actionShowFinderInfo", "actionNewListWindow"})
        EXPECT_TRUE(window->findChild<QAction *>(name)) << name;
    EXPECT_TRUE(window->findChild<QMenu *>("menuZephrin"));

    auto *quit = window->findChild<QAction *>("actionQuit");
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(quit->shortcutContext(), Qt::ApplicationShortcut);
}

TEST(MenuBarWindow, QuitAndClosingEndTheEventLoop) {
    struct Case {
        const char *name;
        void (*act)(QMainWindow &window);
    };
    const Case cases[] = {
        {"Quit", [](QMainWindow &window) { window.findChild<QAction *>("actionQuit")->trigger(); }},
        {"close", [](QMainWindow &window) { window.close(); }},
    };
    // As in the program, so that closing does not quit merely as the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = platform::loadMenuBarWindow();
        ASSERT_TRUE(window);
        window->show();
        // Quitting needs the application's own loop; 1 tells the fallback apart.
        QObject guard;
        // A zero timer fires only once exec() is running; a quit requested before that would have
        // no effect on the loop.
        QTimer::singleShot(0, &guard, [&] { c.act(*window); });
        QTimer::singleShot(5000, &guard, [] { QCoreApplication::exit(1); });
        EXPECT_EQ(QApplication::exec(), 0);
    }
    QApplication::setQuitOnLastWindowClosed(true);
}

TEST(MenuBarWindow, CloseClosesTheActiveWindowAndLeavesTheMenuBar) {
    auto menuBar = platform::loadMenuBarWindow();
    ASSERT_TRUE(menuBar);
    auto *close = menuBar->findChild<QAction *>("actionClose");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->shortcut(), QKeySequence("Ctrl+W"));
    EXPECT_EQ(close->shortcutContext(), Qt::ApplicationShortcut);
    menuBar->show();

    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The key goes to the other window, not to the menu bar, so it reaches the action only because
    // its shortcut is application-wide.
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible()) << "Ctrl+W closes the window the user is in";

    // Now the menu bar is itself the active window, the one case in which Close must do nothing to
    // it.
    menuBar->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menuBar.get()));
    close->trigger();
    EXPECT_TRUE(menuBar->isVisible()) << "the menu bar, which quits as it closes, stays";
}
