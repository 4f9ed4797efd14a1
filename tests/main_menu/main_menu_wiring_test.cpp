/*
 * Connects the delegate to the real menu bar window and emits aboutToShow() by hand, so no menu
 * has to appear on screen, to see which menus change their items on opening.
 */
#include "app/app_delegate.h"

#include "platform/ui/menu_bar_window.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

QStringList titlesOf(const QMenu &menu) {
    QStringList titles;
    for (const QAction *action : menu.actions())
        titles << action->text();
    return titles;
}

} // namespace

TEST(MainMenuWiring, OnlyTheFolderShortcutMenuIsRebuiltWhenItOpens) {
    TempDir dir;
    ScopedEnv home("HOME", dir.folder("home").string());
    auto window = platform::loadMenuBarWindow();
    ASSERT_TRUE(window);
    AppDelegate delegate;
    delegate.connectMainMenu(*window);
    auto *folderShortcuts = window->findChild<QMenu *>("menuZephrin");
    auto *file = window->findChild<QMenu *>("menuFile");
    ASSERT_TRUE(folderShortcuts && file);
    const QStringList fileItems = titlesOf(*file);

    Q_EMIT file->aboutToShow();
    Q_EMIT folderShortcuts->aboutToShow();
    // The second opening matters: a rebuild that added items without removing the old ones would
    // leave "Application Support" twice.
    Q_EMIT folderShortcuts->aboutToShow();

    EXPECT_EQ(titlesOf(*file), fileItems);
    EXPECT_EQ(titlesOf(*folderShortcuts).count(QStringLiteral("Application Support")), 1);
}
