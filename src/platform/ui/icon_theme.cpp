/*
 * Picks an icon theme once per process when none but hicolor is set, by widening Qt's search paths
 * and then looking for Adwaita's index file in them.
 */
#include "platform/ui/icon_theme.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>

namespace platform {
namespace {

QStringList freedesktopIconFolders() {
    QStringList folders{QDir::homePath() + QStringLiteral("/.icons")};
    for (const QString &data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QStringLiteral("/icons");
    return folders;
}

bool hasTheme(const QStringList &folders, const QString &theme) {
    for (const QString &folder : folders) {
        if (QFileInfo::exists(folder + QLatin1Char('/') + theme + QStringLiteral("/index.theme")))
            return true;
    }
    return false;
}

} // namespace

void useDesktopIconTheme() {
    static bool done = false;
    if (done)
        return;
    // Set before the theme is checked, so a theme found already chosen also settles the matter for
    // later calls.
    done = true;
    // Without a desktop, Qt names hicolor, the freedesktop base theme that holds no
    // action or file-kind icons; that is no choice to keep.
    const QString chosen = QIcon::themeName();
    if (!chosen.isEmpty() && chosen != QStringLiteral("hicolor"))
        return;
    QStringList searchPaths = QIcon::themeSearchPaths();
    // Appended after Qt's own paths, which keep precedence, and without repeating a folder already
    // listed.
    for (const QString &folder : freedesktopIconFolders()) {
        if (!searchPaths.contains(folder))
            searchPaths << folder;
    }
    QIcon::setThemeSearchPaths(searchPaths);
    const QString hicolor = QStringLiteral("hicolor");
    const QString adwaita = QStringLiteral("Adwaita");
    // Tests the widened list, so Adwaita in ~/.icons is found too. The name hicolor is set even if
    // no folder holds it.
    QIcon::setThemeName(hasTheme(searchPaths, adwaita) ? adwaita : hicolor);
    if (QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(hicolor);
}

} // namespace platform
