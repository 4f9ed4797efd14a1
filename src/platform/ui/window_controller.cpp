#include "platform/ui/window_controller.h"

#include "platform/ui/interface_loader.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace platform {

WindowController::WindowController() {
    // Commands make controllers on their own threads; the object must live where its
    // window lives.
    if (auto *app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
}

WindowController::~WindowController() {
    if (!m_window)
        return;
    // Asked of the window's own thread, not of the application: while the application
    // goes it no longer answers, and a deleteLater then would wait on the event list
    // that is being emptied.
    if (QThread::currentThread() == m_window->thread())
        delete m_window;
    else
        m_window->deleteLater();
}

void WindowController::setWindow(QWidget *window) {
    if (window == m_window)
        return;
    delete m_window;
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

void WindowController::showWindow() {
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool WindowController::loadWindow(const QString &name) {
    InterfaceLoader loader;
    QWidget *loaded = loader.loadInterface(name);
    if (!loaded)
        return false;
    loaded->setAttribute(Qt::WA_DeleteOnClose, false);
    setWindow(loaded);
    return true;
}

bool WindowController::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && event->type() == QEvent::Close)
        windowWillClose();
    return QObject::eventFilter(watched, event);
}

} // namespace platform
