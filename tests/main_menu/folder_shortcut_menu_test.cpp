/*
 * Builds the folder shortcut menu over a home and data folders made for each test, then checks the
 * titles it shows and the paths its items stand for. The environment variables must be set before
 * build(), which fills the menu. An item's paths are worked out later, when pathsOfChosenItem() is
 * called, so tests may add or remove folders in between and expect the answer to follow.
 */
#include "main_menu/folder_shortcut_menu.h"

#include "main_menu/folder_shortcut_target.h"
#include "platform/accounts/user_folders.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::Image;
using platform::MountedVolume;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

// A home folder and XDG folders of its own, and the menu built over them.
class FolderShortcutMenu : public testing::Test {
protected:
    // Members are constructed in this order and destroyed in reverse. The temporary folder must
    // come first, since the members below take their paths from it, and it must outlive the menu.
    TempDir dir;
    const fs::path home = dir.folder("home");
    const fs::path data = dir.folder("data");
    const fs::path system = dir.folder("system");
    ScopedEnv homeEnv{"HOME", home.string()};
    ScopedEnv dataEnv{"XDG_DATA_HOME", data.string()};
    // This folder and "gone" below are never created, so the tests also show that missing folders
    // are left out.
    ScopedEnv cacheEnv{"XDG_CACHE_HOME", (dir / "no cache").string()};
    ScopedEnv dataDirsEnv{"XDG_DATA_DIRS", system.string() + ":" + (dir / "gone").string()};
    QMenu menu;

    void build(const std::vector<MountedVolume> &volumes = {}) {
        rebuildFolderShortcutMenu(menu, volumes);
    }

    QAction *item(const QString &title) const { return itemIn(menu, title); }

    static QAction *itemIn(const QMenu &inMenu, const QString &title) {
        for (QAction *action : inMenu.actions())
            if (action->text() == title)
                return action;
        // Records the failure and goes on with null, so the helpers that take an item have to
        // accept null.
        ADD_FAILURE() << "no item " << title.toStdString();
        return nullptr;
    }
};

QStringList titlesOf(const QMenu &menu) {
    QStringList titles;
    for (const QAction *action : menu.actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

// The file-system paths the item stands for when chosen; "(none)" without a target.
std::vector<std::string> chosen(const QAction *item) {
    // itemIn() has already reported the missing item. An empty list also differs from "(none)": it
    // is what an item with a target but no existing paths gives.
    if (!item)
        return {};
    const auto paths = pathsOfChosenItem(*item);
    if (!paths)
        return {"(none)"};
    std::vector<std::string> texts;
    for (const Path &path : *paths)
        texts.push_back(path.fsPath());
    return texts;
}

std::string under(const fs::path &folder, const std::string &name) {
    return (folder / name).string();
}

void expectMenuSizedIcon(const QAction *item) {
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isIconVisibleInMenu()) << item->text().toStdString();
    // actualSize() may return less than it is asked for. Asking for 64 by 64 and getting the menu
    // size shows that the icon offers nothing larger.
    EXPECT_EQ(item->icon().actualSize(QSize(64, 64)), menuIconSize) << item->text().toStdString();
}

const Image driveIcon("drive-harddisk", "folder", Image::Fallback::Folder);

} // namespace

TEST_F(FolderShortcutMenu, VolumesThenHomeThenTheLibraryEntries) {
    const fs::path volume = dir.folder("Backup & Co");
    dir.file("Backup & Co/a");
    dir.folder("Backup & Co/b");
    build({{volume.string(), "Backup & Co", driveIcon}});

    const QString login = QString::fromStdString(platform::user_folders::loginName());
    // The ampersand is doubled because Qt would take a single one as the mark of a mnemonic.
    EXPECT_EQ(titlesOf(menu), QStringList({"Backup && Co", "-", login, "-", "Application Support",
                                           "Caches", "Contextual Menu Items", "Fonts", "Library"}));
    QAction *volumeItem = item("Backup && Co");
    // A volume stands for the entries inside it, not for itself. They are compared without order,
    // as a folder lists them in no fixed one.
    EXPECT_THAT(chosen(volumeItem), UnorderedElementsAre(under(volume, "a"), under(volume, "b")));
    for (const QString &title : {QStringLiteral("Backup && Co"), login, QStringLiteral("Caches"),
                                 QStringLiteral("Library")})
        expectMenuSizedIcon(item(title));
}

TEST_F(FolderShortcutMenu, HomeSubmenuHoldsItsFoldersButNotHiddenOnesOrFiles) {
    for (const char *folder : {"Documents", "Tom & Jerry", ".config", "two\nlines <b>"})
        dir.folder(std::string("home/") + folder);
    dir.file("home/notes.txt");
    dir.file("home/Tom & Jerry/episode");
    fs::create_directory_symlink(home / "Documents", home / "Link to Documents");
    build();

    QAction *homeItem = item(QString::fromStdString(platform::user_folders::loginName()));
    ASSERT_TRUE(homeItem);
    ASSERT_TRUE(homeItem->menu());
    // Choosing the home item gives everything in the folder, including the hidden folder and the
    // file that its submenu leaves out.
    EXPECT_THAT(chosen(homeItem),
                UnorderedElementsAre(under(home, "Documents"), under(home, "Tom & Jerry"),
                                     under(home, ".config"), under(home, "notes.txt"),
                                     under(home, "Link to Documents"),
                                     under(home, "two\nlines <b>")));
    const QMenu &submenu = *homeItem->menu();
    QStringList titles = titlesOf(submenu);
    // Sorted only to make the comparison independent of the order in which the folder lists its
    // entries.
    titles.sort();
    // A name as it is: "&" no mnemonic, markup as text, a newline as its mark.
    EXPECT_EQ(titles, QStringList({"Documents", "Link to Documents", "Tom && Jerry",
                                   "two\u23CElines <b>"}));
    for (const QAction *entry : submenu.actions())
        EXPECT_TRUE(entry->icon().isNull()) << entry->text().toStdString();

    QAction *tomAndJerry = itemIn(submenu, "Tom && Jerry");
    EXPECT_THAT(chosen(tomAndJerry), ElementsAre(under(home, "Tom & Jerry/episode")));
    // The delegate listens to the top menu alone; a submenu's choice must reach it.
    QSignalSpy topTriggered(&menu, &QMenu::triggered);
    tomAndJerry->trigger();
    ASSERT_EQ(topTriggered.count(), 1);
    EXPECT_EQ(topTriggered.front().front().value<QAction *>(), tomAndJerry);
}

TEST_F(FolderShortcutMenu, LibraryEntriesStandForTheirFoldersThatExist) {
    dir.folder("data/fonts");
    dir.folder("system/fonts");
    build();

    // Whether this folder exists depends on the machine, so the expected list is worked out here.
    // The user's cache folder is missing by design and adds nothing.
    const std::string varCache = fs::is_directory("/var/cache") ? "/var/cache" : "";
    std::vector<std::string> caches;
    if (!varCache.empty())
        caches.push_back(varCache);
    EXPECT_THAT(chosen(item("Application Support")), ElementsAre(data.string(), system.string()));
    EXPECT_EQ(chosen(item("Caches")), caches);
    EXPECT_THAT(chosen(item("Fonts")), ElementsAre(under(data, "fonts"), under(system, "fonts")));
    // Only the user's folder is expected, although the system data folder exists too and is part
    // of Application Support above.
    EXPECT_THAT(chosen(item("Library")), ElementsAre(data.string()));

    // Looked for when chosen, not when the menu was built.
    EXPECT_THAT(chosen(item("Contextual Menu Items")), ElementsAre());
    // Created after build() and without building again, so the second answer can only come from a
    // new look at the disk.
    dir.folder("data/Contextual Menu Items");
    EXPECT_THAT(chosen(item("Contextual Menu Items")),
                ElementsAre(under(data, "Contextual Menu Items")));
}

TEST_F(FolderShortcutMenu, EachOpeningReplacesTheItemsOfTheLast) {
    dir.folder("home/Documents");
    const std::vector<MountedVolume> volumes = {{dir.folder("disk").string(), "disk", driveIcon}};
    build(volumes);
    const QStringList first = titlesOf(menu);
    build(volumes);

    EXPECT_EQ(titlesOf(menu), first);
    // Only the home item has a submenu here. Two builds that kept their submenus would leave 2.
    EXPECT_EQ(menu.findChildren<QMenu *>().size(), 1) << "the last opening's submenus are gone";
}

TEST_F(FolderShortcutMenu, AFolderThatHasGoneStandsForNothing) {
    const fs::path volume = dir.folder("disk");
    dir.file("disk/a");
    build({{volume.string(), "disk", driveIcon}});
    // The item was built while the folder existed, so it keeps its target and must cope with the
    // folder being gone when chosen.
    fs::remove_all(volume);

    EXPECT_THAT(chosen(item("disk")), ElementsAre());
    // An action that the menu builder did not make carries no target, which is reported
    // differently from an empty list of paths.
    QAction plain(QStringLiteral("plain"));
    EXPECT_THAT(chosen(&plain), ElementsAre("(none)"));
}
