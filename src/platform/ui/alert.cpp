#include "platform/ui/alert.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>

namespace platform {

void showAlert(QWidget *window, const AlertContent &content, std::function<void()> closed) {
    auto *box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setText(QString::fromStdString(content.messageText));
    box->setInformativeText(QString::fromStdString(content.informativeText));
    box->addButton(QStringLiteral("Close"), QMessageBox::AcceptRole);
    // A box with an informative text alone sizes itself to its longest word.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(380, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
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
