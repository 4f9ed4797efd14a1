#pragma once

// The folder-shortcut menu: the mounted volumes, the home folder and a few well-known
// library folders, built anew each time it is about to open.

#include "platform/fs/mounted_volumes.h"

#include <QSize>

#include <vector>

class QMenu;

/// The size of every image in the folder-shortcut menu.
inline constexpr QSize menuIconSize(16, 16);

/// Empties `menu` and fills it again: an item for each of `volumes`; the home folder,
/// titled with the login name, with a submenu of its folders whose names do not begin
/// with "."; then "Application Support", "Caches", "Contextual Menu Items", "Fonts" and
/// "Library", each standing for those of its folders that exist. Every item's data is a
/// FolderShortcutTarget, and a title made from a name shows its "&" as typed. Submenus
/// are children of `menu`, so choosing one of their items also emits `menu`'s
/// triggered(). Main thread.
void rebuildFolderShortcutMenu(QMenu &menu, const std::vector<platform::MountedVolume> &volumes);
