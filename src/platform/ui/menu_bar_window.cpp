#include "platform/ui/menu_bar_window.h"

#include "platform/ui/interface_loader.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMenuBar>

namespace platform {
namespace {

class QuitOnClose : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Close)
            QCoreApplication::quit();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

std::unique_ptr<QMainWindow> loadMenuBarWindow() {
    std::unique_ptr<QWidget> loaded(InterfaceLoader().loadInterface(QStringLiteral("MainMenu")));
    auto *window = qobject_cast<QMainWindow *>(loaded.get());
    if (!window)
        return nullptr;
    loaded.release();
    if (auto *quit = window->findChild<QAction *>(QStringLiteral("actionQuit")))
        QObject::connect(quit, &QAction::triggered, &QCoreApplication::quit);
    // Close closes the window the user is in, as its close button does; the menu bar
    // itself is closed only on purpose, since closing it quits.
    if (auto *close = window->findChild<QAction *>(QStringLiteral("actionClose")))
        QObject::connect(close, &QAction::triggered, window, [window] {
            QWidget *active = QApplication::activeWindow();
            if (active && active != window)
                active->close();
        });
    window->installEventFilter(new QuitOnClose(window));
    // Only the menu bar: as wide as its menus, as high as the bar.
    window->setFixedSize(window->menuBar()->sizeHint().expandedTo(QSize(320, 0)));
    return std::unique_ptr<QMainWindow>(window);
}

} // namespace platform
