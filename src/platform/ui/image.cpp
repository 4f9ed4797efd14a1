/*
 * Turns two theme names and a fallback into a shared QIcon. The constructor only builds strings
 * and so needs no GUI. icon() looks the key up in a main-thread map; on a miss it sets up the icon
 * theme, tries both names, then the stock file or folder icon, and stores the result.
 */
#include "platform/ui/image.h"

#include "platform/ui/icon_theme.h"

#include <QCoreApplication>
#include <QFileIconProvider>
#include <QThread>

#include <unordered_map>

namespace platform {
namespace {

using MadeIcons = std::unordered_map<std::string, QIcon>;

// Touched on the main thread only, so it needs no lock. Emptied while the application
// still exists: icons outliving it would free their pixmaps without a GUI.
MadeIcons &madeIcons() {
    static MadeIcons *icons = [] {
        qAddPostRoutine([] { madeIcons().clear(); });
        return new MadeIcons;
    }();
    return *icons;
}

bool onMainThread() {
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

Image::Image(std::string themeName, std::string genericThemeName, Fallback fallback) {
    // Built before the names are moved from below. The newline keeps pairs apart: "ab" with "c"
    // and "a" with "bc" would otherwise share a key.
    std::string cacheKey = themeName + '\n' + genericThemeName + '\n' +
                           (fallback == Fallback::Folder ? "folder" : "file");
    m_names = std::make_shared<const Names>(
        Names{std::move(themeName), std::move(genericThemeName), fallback, std::move(cacheKey)});
}

const std::string &Image::cacheKey() const {
    static const std::string none;
    return m_names ? m_names->cacheKey : none;
}

QIcon Image::icon() const {
    if (isNull() || !onMainThread())
        return {};
    MadeIcons &icons = madeIcons();
    if (const auto found = icons.find(m_names->cacheKey); found != icons.end())
        return found->second;
    useDesktopIconTheme();
    QIcon icon =
        QIcon::fromTheme(QString::fromStdString(m_names->themeName),
                         QIcon::fromTheme(QString::fromStdString(m_names->genericThemeName)));
    if (icon.isNull())
        icon = QFileIconProvider().icon(m_names->fallback == Fallback::Folder
                                            ? QFileIconProvider::Folder
                                            : QFileIconProvider::File);
    // A null result is stored too, so a failed lookup is not repeated for the same key.
    return icons.emplace(m_names->cacheKey, std::move(icon)).first->second;
}

} // namespace platform
