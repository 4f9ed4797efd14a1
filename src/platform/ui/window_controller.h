#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace platform {

/// Owns one top-level window and is told when it closes. Controllers are shared
/// (std::shared_ptr) and compared by identity.
///
/// Who owns a window and where it dies: the application loop is the one owner of every
/// controller whose window is shown, from just before the first show (for an info
/// window, from before its files are read) until the window has closed; adding and
/// removing both go through it. Anything else holds a controller only for the length of
/// a call on the main thread; work on another thread holds it weakly and reaches it
/// through dispatch::onMain(weak, ...), except the command that makes an info window,
/// which hands its hold to the main thread once the files are read. So the last hold on a
/// controller, and with it the controller and its window, always goes on the main
/// thread: once the window has closed, or, for a window still open when the application
/// ends, before the application object goes.
///
/// Every window closes by one protocol. Inside the close event its sheets, alerts and
/// panels are closed (their answers go to nobody) and windowWillClose stops the
/// window's work; once the event is over, windowDidClose lets go of what the controller
/// holds of itself, and then the owner is told, which lets go of the controller.
///
/// A controller may be made on any thread (it moves itself to the main thread); its
/// window is set, shown and closed on the main thread only.
class WindowController : public QObject {
    Q_OBJECT

public:
    using ClosedHandler = std::function<void()>;

    WindowController();
    ~WindowController() override;

    /// The window, or null before one is set (or after Qt deleted it).
    QWidget *window() const { return m_window; }
    /// Takes ownership of `window`, deleting the one held before. Main thread.
    void setWindow(QWidget *window);
    /// Shows the window, raised and active; nothing without a window. Main thread.
    void showWindow();
    /// Takes the top-level widget of the interface file `name` as the window, kept when
    /// it closes so that it can be shown again; false (logged) when it cannot be loaded.
    /// Main thread.
    bool loadWindow(const QString &name);

    /// What the owner is told, last, after each close; it holds the controller weakly,
    /// as the release before may have let go of it. Main thread.
    void setClosedHandler(ClosedHandler closed) { m_closed = std::move(closed); }
    /// Closes the window when it is shown and ends the close now rather than after the
    /// event: for an owner that lets go of its windows as the application ends. A window
    /// not shown yet has its work stopped as in a close event. The handler is told as
    /// after any close. Main thread.
    void closeNow();

protected:
    /// Inside the close event, its dialogs closed: stop the window's work. Main thread.
    virtual void windowWillClose() {}
    /// After the close event, before the owner is told: let go of what holds this
    /// controller. Main thread.
    virtual void windowDidClose() {}

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeDialogs();
    void endClose();

    QPointer<QWidget> m_window;
    ClosedHandler m_closed;
    /// Between a close event and the end of its close.
    bool m_closing = false;
};

} // namespace platform
