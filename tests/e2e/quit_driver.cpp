// Opens one mix of windows in the real program, as the menu's commands open them, and
// quits it as a user would: Ctrl+Q, or closing the menu-bar window. Prints "quitting"
// just before; the calling script times the exit from there and checks its status.
// Usage: quit_driver MIX FILE FOLDER, MIX one of: none, info, list, both, several,
// measuring (a list window measuring FOLDER), info-measuring (Get Info on FOLDER, whose
// size walk lasts until it is stopped, or a minute), sheet, alert (an info window with a
// date sheet or an alert open), menu-bar (both kinds, ended by closing the menu-bar window).

#include "app/app_delegate.h"
#include "app/global_commands_run.h"
#include "app/register_interface_classes.h"
#include "info_window/file_info_window_controller.h"
#include "info_window/info_window_messages.h"
#include "platform/ui/application.h"
#include "support/forwarding_file_system.h"
#include "utilities/file_system.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::string g_mix;
Path g_file;
Path g_folder;

std::atomic<bool> g_measuring = false;

// FOLDER as Get Info reads it: its size walk waits until it is stopped, as the walk of a
// very large tree would still be running, then walks the real folder.
Path heldFolder() {
    auto fileSystem = std::make_shared<ForwardingFileSystem>();
    fileSystem->beforeMeasuring = [](const Path &, const std::stop_token &stop) {
        g_measuring = true;
        std::mutex mutex;
        std::condition_variable_any stopped;
        std::unique_lock lock(mutex);
        stopped.wait_for(lock, stop, std::chrono::minutes(1), [] { return false; });
    };
    Path folder = g_folder;
    folder.fileSystem = std::move(fileSystem);
    return folder;
}

struct Mix {
    int infoWindows = 0;
    int listWindows = 0;
};

Mix windowsOf(const std::string &mix) {
    if (mix == "none")
        return {};
    if (mix == "info" || mix == "sheet" || mix == "alert")
        return {1, 0};
    if (mix == "list" || mix == "measuring")
        return {0, 1};
    if (mix == "several")
        return {3, 3};
    return {1, 1};
}

int shownWindows(const char *objectName) {
    int shown = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        shown += widget->isVisible() && widget->objectName() == QLatin1String(objectName);
    return shown;
}

bool waitFor(const std::function<bool()> &done, const char *what) {
    if (QTest::qWaitFor(done, 15000))
        return true;
    std::fprintf(stderr, "FAIL: %s\n", what);
    return false;
}

FileInfoWindowController *infoWindow() {
    for (const auto &controller : AppDelegate::shared->eventLoop->activeControllers)
        if (auto *info = dynamic_cast<FileInfoWindowController *>(controller.get()))
            return info;
    return nullptr;
}

bool visibleChild(const char *className) {
    for (QWidget *widget : QApplication::allWidgets())
        if (widget->inherits(className) && widget->isVisible())
            return true;
    return false;
}

// Opens the mix and waits until it is on screen; false when it never was.
bool openMix() {
    if (g_mix == "info-measuring") {
        // As the menu's Get Info runs it: a command on the background pool.
        AppDelegate::shared->reactor->fire(
            GlobalCommands<AppDelegate::GlobalState>::fileInfo(std::vector<Path>{heldFolder()}));
        return waitFor([] { return g_measuring.load(); }, "the folder is not being read");
    }
    const Mix mix = windowsOf(g_mix);
    for (int i = 0; i < mix.infoWindows; ++i)
        global_command::openFileInfo({g_file});
    for (int i = 0; i < mix.listWindows; ++i)
        global_command::openList({g_mix == "measuring" ? g_folder : g_file});
    if (!waitFor([&] { return shownWindows("FileInfoWindow") == mix.infoWindows; },
                 "the info windows did not open") ||
        !waitFor([&] { return shownWindows("ListWindow") == mix.listWindows; },
                 "the list windows did not open"))
        return false;
    if (g_mix == "measuring")
        return waitFor(
            [] {
                for (QWidget *widget : QApplication::allWidgets()) {
                    auto *label = qobject_cast<QLabel *>(widget);
                    if (label && label->isVisible() &&
                        label->text() == QLatin1String("Calculating size..."))
                        return true;
                }
                return false;
            },
            "the folder is not being measured");
    if (g_mix == "sheet") {
        infoWindow()->accept(
            std::make_shared<const ExplicitTimestampUpdateMsg>(TimestampType::Modified));
        return waitFor([] { return visibleChild("QDialog") && !visibleChild("QMessageBox"); },
                       "no date sheet opened");
    }
    if (g_mix == "alert") {
        infoWindow()->accept(std::make_shared<const ErrorMsg>(std::nullopt, nullptr, "A failure"));
        return waitFor([] { return visibleChild("QMessageBox"); }, "no alert opened");
    }
    return true;
}

void quit() {
    QWidget *menuBarWindow = platform::mainMenu()->window();
    if (g_mix == "menu-bar") {
        std::printf("quitting\n");
        std::fflush(stdout);
        menuBarWindow->close();
        return;
    }
    // The application's shortcuts work while one of its windows is active.
    QWidget *front = QApplication::activeWindow() ? QApplication::activeWindow() : menuBarWindow;
    // Asked again while waiting: a window manager that is busy may drop a request.
    const bool active = QTest::qWaitFor(
        [front] {
            if (QApplication::activeWindow())
                return true;
            front->activateWindow();
            QTest::qWait(200);
            return QApplication::activeWindow() != nullptr;
        },
        15000);
    front = QApplication::activeWindow();
    if (!active) {
        std::fprintf(stderr, "FAIL: no window of the program became active\n");
        QCoreApplication::exit(1);
        return;
    }
    std::printf("quitting\n");
    std::fflush(stdout);
    QTest::keyClick(front, Qt::Key_Q, Qt::ControlModifier);
}

class QuitDelegate final : public AppDelegate {
public:
    void applicationDidFinishLaunching() override {
        AppDelegate::applicationDidFinishLaunching();
        QTimer::singleShot(100, [] {
            if (!openMix()) {
                QCoreApplication::exit(1);
                return;
            }
            // Once the last window has been drawn, as a user's key would come.
            QTimer::singleShot(200, quit);
        });
    }
};

std::unique_ptr<platform::ApplicationDelegate> makeQuitDelegate() {
    return std::make_unique<QuitDelegate>();
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s MIX FILE FOLDER\n", argv[0]);
        return 2;
    }
    g_mix = argv[1];
    g_file = makePath(argv[2]);
    g_folder = makePath(argv[3]);
    registerInterfaceClasses();
    return platform::applicationMain(argc, argv, makeQuitDelegate);
}
