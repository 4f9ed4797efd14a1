#include "info_window/controllers/modified_mark.h"

#include "controls/keep_place_when_hidden.h"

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
    // A mark takes its place whether shown or not, so that none moves the controls
    // beside it or widens the window.
    if (mark.size() != QSize(markSize, markSize) || !mark.sizePolicy().retainSizeWhenHidden()) {
        // Kept first: a hidden widget's new size tells its layout only once it is kept.
        keepPlaceWhenHidden(mark);
        mark.setFixedSize(markSize, markSize);
    }
    // Made when first shown, not when the pane loads: the icon theme may be set up later.
    if (modified && mark.pixmap().isNull())
        mark.setPixmap(markIcon().pixmap(markSize, markSize));
    mark.setVisible(modified);
}

void placeModifiedMarks(std::initializer_list<QLabel *> marks) {
    for (QLabel *mark : marks)
        showModifiedMark(*mark, false);
}
