/*
 * Fills the folder-shortcut menu from top to bottom: volumes, the home folder with its submenu,
 * then the library folders. Each entry passes through configure, which stores its folder target as
 * the action's data, so code handling a chosen action can read from it which folders it stands
 * for. The library lists are looked up and filtered for existing folders while the menu is built,
 * except the contextual menu one, which is handed over as a function to run later.
 */
#include "main_menu/folder_shortcut_menu.h"

#include "main_menu/folder_shortcut_target.h"
#include "platform/accounts/user_folders.h"
#include "platform/diagnostics/log.h"
#include "platform/ui/image.h"
#include "platform/ui/workspace_icon.h"
#include "utilities/file_system.h"
#include "utilities/files.h"
#include "utilities/visible_text.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QString>
#include <QVariant>

#include <filesystem>
#include <string>
#include <utility>

namespace {

namespace user_folders = platform::user_folders;
using user_folders::SearchPathDirectory;

// "&" marks a mnemonic in a menu title; a name shows its own as typed.
QString titleOf(const std::string &name) {
    // "R&D" becomes "R&&D", which the menu draws as "R&D".
    return QString::fromStdString(visibleText(name))
        .replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A null icon stays null, which configure and addLibraryEntries test for.
QIcon menuSized(const QIcon &icon) {
    return icon.isNull() ? QIcon() : QIcon(icon.pixmap(menuIconSize));
}

QIcon folderImage() {
    return menuSized(
        platform::Image("folder", "inode-directory", platform::Image::Fallback::Folder).icon());
}

void configure(QAction &item, FolderShortcutTarget target, const QIcon &icon) {
    item.setData(QVariant::fromValue(std::move(target)));
    item.setIcon(icon);
    // Set on the action itself, this overrides the application-wide choice about icons in menus.
    item.setIconVisibleInMenu(!icon.isNull());
}

void addItem(QMenu &menu, const QString &title, FolderShortcutTarget target,
             const QIcon &icon = {}) {
    configure(*menu.addAction(title), std::move(target), icon);
}

// Keeps the given order and drops what is not a folder now, so the result may be empty.
std::vector<Path> existingFolders(const std::vector<std::filesystem::path> &folders) {
    std::vector<Path> existing;
    for (const auto &folder : folders) {
        Path path = makePath(folder.string());
        if (path.fileSystem->isDirectory(path))
            existing.push_back(std::move(path));
    }
    return existing;
}

std::vector<Path> existingFolders(SearchPathDirectory directory, unsigned domains) {
    return existingFolders(user_folders::searchPathDirectories(directory, domains));
}

// The library folders with "Contextual Menu Items" in them; looked for when chosen.
std::vector<Path> contextualMenuItemFolders() {
    auto folders = user_folders::searchPathDirectories(
        SearchPathDirectory::Library, user_folders::UserDomainMask | user_folders::LocalDomainMask |
                                          user_folders::SystemDomainMask);
    // The name is appended before the existence test, so a library folder without this subfolder
    // drops out.
    for (auto &folder : folders)
        folder /= "Contextual Menu Items";
    return existingFolders(folders);
}

void addHomeFolder(QMenu &menu, const std::filesystem::path &home) {
    const Path homePath = makePath(home.string());
    auto *submenu = new QMenu(titleOf(user_folders::loginName()), &menu);
    // A home folder that gives no listing leaves the submenu empty; its entry is still added.
    for (const Path &entry : Files::contentsOf(homePath).value_or(std::vector<Path>{}))
        if (!entry.name().starts_with('.') && entry.fileSystem->isDirectory(entry))
            addItem(*submenu, titleOf(entry.name()), {entry});
    // The submenu's own action carries the home folder, so the title entry has a target just as
    // the items inside it do.
    configure(*menu.addMenu(submenu), {homePath},
              menuSized(platform::iconForFile(home.string()).icon()));
}

void addLibraryEntries(QMenu &menu) {
    using user_folders::SystemDomainMask;
    using user_folders::UserDomainMask;
    const QIcon folder = folderImage();
    addItem(menu, QStringLiteral("Application Support"),
            {existingFolders(SearchPathDirectory::ApplicationSupport,
                             UserDomainMask | SystemDomainMask)},
            folder);
    addItem(menu, QStringLiteral("Caches"),
            {existingFolders(SearchPathDirectory::Caches, UserDomainMask | SystemDomainMask)},
            folder);
    addItem(menu, QStringLiteral("Contextual Menu Items"), {contextualMenuItemFolders}, folder);
    addItem(menu, QStringLiteral("Fonts"), {existingFolders(user_folders::fontDirectories())},
            folder);
    // Only the user's own library is listed, and its first folder gives the icon. With no folder
    // found, or no icon for it, the generic folder image stands in.
    const auto library = existingFolders(SearchPathDirectory::Library, UserDomainMask);
    const QIcon libraryIcon =
        library.empty() ? QIcon()
                        : menuSized(platform::iconForFile(library.front().fsPath()).icon());
    addItem(menu, QStringLiteral("Library"), {library},
            libraryIcon.isNull() ? folder : libraryIcon);
}

} // namespace

void rebuildFolderShortcutMenu(QMenu &menu, const std::vector<platform::MountedVolume> &volumes) {
    QLOG_DEBUG("recalculating Zephrin™ menu");
    // clear() deletes the items but not the submenus of the last opening, which are
    // children of the menu.
    qDeleteAll(menu.findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
    menu.clear();

    for (const auto &volume : volumes)
        addItem(menu, titleOf(volume.name), {makePath(volume.path)}, menuSized(volume.icon.icon()));
    menu.addSeparator();
    // Without a home folder the two separators meet, and QMenu by default shows neighbouring
    // separators as one.
    if (auto home = user_folders::homeDirectory())
        addHomeFolder(menu, *home);
    menu.addSeparator();
    addLibraryEntries(menu);
}
