#include "platform/ui/application.h"

#include "platform/diagnostics/log.h"
#include "platform/runtime/dispatch.h"
#include "platform/ui/menu_bar_window.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>

namespace platform {
namespace {

// Turns null by itself if the menu bar is destroyed earlier.
QPointer<QMenuBar> g_mainMenu;

} // namespace

int applicationMain(int argc, char **argv, ApplicationDelegateFactory makeDelegate) {
    // The menus live in the menu-bar window. A desktop's global menu would take them out
    // of it, and asking the session bus whether there is one costs the start a bus
    // connection, or the launch of a bus where none runs.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    // As on the Mac, closing the last window leaves the application running; the
    // menu-bar window quits it.
    QApplication::setQuitOnLastWindowClosed(false);

    auto menuBarWindow = loadMenuBarWindow();
    if (!menuBarWindow) {
        log::systemLog("[ERROR] unable to load the main interface file MainMenu");
        return 1;
    }
    g_mainMenu = menuBarWindow->menuBar();
    auto delegate = makeDelegate();

    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&delegate] {
        if (delegate)
            delegate->applicationWillTerminate();
    });
    QMetaObject::invokeMethod(
        &application, [&delegate] { delegate->applicationDidFinishLaunching(); },
        Qt::QueuedConnection);
    menuBarWindow->show();
    int exitCode = QApplication::exec();
    // Every window, controller and loop goes here, on the main thread, while the
    // application still stands: one that went with the application's own event list
    // would be destroyed while Qt holds that list's lock, which its destruction takes.
    delegate.reset();
    dispatch::finishMainThreadWork();
    g_mainMenu = nullptr;
    return exitCode;
}

QMenuBar *mainMenu() {
    return g_mainMenu;
}

} // namespace platform
