#include "platform/ui/alert.h"

#include <QMessageBox>
#include <QPointer>

namespace platform {

void showAlert(QWidget *window, const AlertContent &content, std::function<void()> closed) {
    auto *box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setText(QString::fromStdString(content.messageText));
    box->setInformativeText(QString::fromStdString(content.informativeText));
    box->addButton(QStringLiteral("Close"), QMessageBox::AcceptRole);
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)](int) {
        if (closed)
            closed();
    });
    box->open();
}

} // namespace platform
