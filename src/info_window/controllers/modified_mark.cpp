#include "info_window/controllers/modified_mark.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QStyle>

namespace {

constexpr int markSize = 16;

QIcon markIcon() {
    QIcon icon =
        QIcon::fromTheme(QStringLiteral("document-edit"),
                         QIcon::fromTheme(QStringLiteral("document-edit-symbolic"),
                                          QIcon::fromTheme(QStringLiteral("emblem-important"))));
    // Without an icon theme the style's warning sign still stands out beside a value.
    return icon.isNull() ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning) : icon;
}

} // namespace

void showModifiedMark(QLabel &mark, bool modified) {
    // Made when first shown, not when the pane loads: the icon theme may be set up later.
    if (modified && mark.pixmap().isNull())
        mark.setPixmap(markIcon().pixmap(markSize, markSize));
    mark.setVisible(modified);
}
