#include "platform/ui/alert.h"

#include <QAbstractTextDocumentLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <QTextEdit>

#include <algorithm>

namespace platform {
namespace {

// Wide enough for a sentence, narrow enough to read; a longer text wraps.
constexpr int textWidth = 420;
// Past this the text scrolls, so an alert for many files stays on the screen.
constexpr int longestTextHeight = 360;

// A label wraps only at spaces, so a long name or path would widen the alert past the
// screen. The informative text is shown in a read-only text view of a fixed width
// instead, which wraps anywhere and keeps the whole text selectable.
void wrapInformativeText(QMessageBox &box, const QString &text) {
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    if (!grid || !label)
        return;
    auto *view = new QTextEdit(&box);
    view->setObjectName(QStringLiteral("informativeTextView"));
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setAutoFillBackground(false);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setPlainText(text);
    view->setFixedWidth(textWidth);
    // The frameless view's viewport is the view itself, so the document has its width.
    view->document()->setTextWidth(textWidth);
    const int height = int(view->document()->documentLayout()->documentSize().height());
    view->setFixedHeight(std::min(height + 2, longestTextHeight));
    // The layout hands back the label's item, which is ours to free.
    delete grid->replaceWidget(label, view);
    label->hide();
}

} // namespace

void showAlert(QWidget *window, const AlertContent &content, std::function<void()> closed) {
    auto *box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    // Texts hold names, paths and error texts: shown as they are, never as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(content.messageText));
    const QString informative = QString::fromStdString(content.informativeText);
    box->setInformativeText(informative);
    box->addButton(QStringLiteral("Close"), QMessageBox::AcceptRole);
    // A box with an informative text alone sizes itself to its longest word.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(380, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    if (!informative.isEmpty())
        wrapInformativeText(*box, informative);
    QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)](int) {
        if (closed)
            closed();
    });
    // open() makes any dialog window-modal, which with no window blocks nothing.
    if (window) {
        box->open();
    } else {
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    }
}

} // namespace platform
