#include "platform/ui/window_controller.h"

#include "platform/runtime/dispatch.h"
#include "platform/ui/interface_loader.h"

#include <QCoreApplication>
#include <QDialog>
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
    // Going with its controller is no close: nobody is left to tell.
    m_window->removeEventFilter(this);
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

void WindowController::closeNow() {
    if (m_window && m_window->isVisible())
        m_window->close();
    // A window not shown yet gets no close event, but its work (reading its files) stops
    // all the same.
    if (!m_closing)
        windowWillClose();
    // Also for a window that never got its close event, or whose end was still posted.
    m_closing = true;
    endClose();
}

bool WindowController::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && event->type() == QEvent::Close && !m_closing) {
        m_closing = true;
        closeDialogs();
        windowWillClose();
        // Ended once the event is over: the owner may let go of the last hold on this
        // controller, which deletes the window, and not inside the window's own event.
        dispatch::onMain(*this, [this] { endClose(); });
    }
    return QObject::eventFilter(watched, event);
}

// Qt keeps a window-modal dialog on screen after its window closes. Rejected, each
// answers as when cancelled, to a window that is going.
void WindowController::closeDialogs() {
    for (QDialog *dialog : m_window->findChildren<QDialog *>()) {
        if (dialog->isVisible())
            dialog->reject();
    }
}

void WindowController::endClose() {
    if (!m_closing)
        return;
    m_closing = false;
    // Copied first: the release, or the owner, may let go of the last hold on this
    // controller, and nothing of it is touched after that.
    const ClosedHandler closed = m_closed;
    windowDidClose();
    if (closed)
        closed();
}

} // namespace platform
