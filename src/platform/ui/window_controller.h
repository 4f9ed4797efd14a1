#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

/// Owns one top-level window and is told when it closes. Controllers are shared
/// (std::shared_ptr) and compared by identity.
///
/// A controller may be made on any thread (it moves itself to the main thread); its
/// window is set, shown and closed on the main thread only.
class WindowController : public QObject {
    Q_OBJECT

public:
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

protected:
    /// The window has been asked to close; main thread.
    virtual void windowWillClose() {}

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace platform
