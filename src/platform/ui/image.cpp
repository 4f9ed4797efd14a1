/*
 * Turns an image's theme names into a QIcon on the main thread and keeps it in a map by cache key,
 * so images of one kind share one icon.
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
    // The map is never deleted, only emptied by the post routine when the application object is
    // destroyed, so no icon waits for static destruction.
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

// The line breaks keep the parts apart: without them "a" with "bc" and "ab" with "c" would give
// the same key.
Image::Image(std::string themeName, std::string genericThemeName, Fallback fallback)
    : m_themeName(std::move(themeName)), m_genericThemeName(std::move(genericThemeName)),
      m_fallback(fallback), m_cacheKey(m_themeName + '\n' + m_genericThemeName + '\n' +
                                       (fallback == Fallback::Folder ? "folder" : "file")) {}

QIcon Image::icon() const {
    if (isNull() || !onMainThread())
        return {};
    MadeIcons &icons = madeIcons();
    if (const auto found = icons.find(m_cacheKey); found != icons.end())
        return found->second;
    // Must come before the lookups below, which search whatever theme is set at that moment.
    useDesktopIconTheme();
    QIcon icon = QIcon::fromTheme(QString::fromStdString(m_themeName),
                                  QIcon::fromTheme(QString::fromStdString(m_genericThemeName)));
    if (icon.isNull())
        icon = QFileIconProvider().icon(m_fallback == Fallback::Folder ? QFileIconProvider::Folder
                                                                       : QFileIconProvider::File);
    // Whatever came out is stored, so a later theme change does not alter this kind's icon.
    return icons.emplace(m_cacheKey, std::move(icon)).first->second;
}

} // namespace platform
