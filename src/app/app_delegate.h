#pragma once

#include "app/elm_app_delegate.h"
#include "platform/runtime/reactive/disposable.h"
#include "platform/runtime/store.h"
#include "platform/ui/application.h"

#include <QObject>

#include <memory>
#include <optional>

class QAction;
class QMenu;
class QWidget;

/// The application delegate: owns the two application-wide objects that windows and
/// commands reach through `AppDelegate::shared`, and starts logging, crash reporting
/// and the application-level loop once launching has finished.
class AppDelegate : public platform::ApplicationDelegate {
public:
    /// The state of `reactor`: it holds nothing and ignores every event, so global
    /// commands fired on `reactor` use the paths they carry or their own fallbacks.
    struct GlobalState {
        void apply(const platform::StoreEvent &) {}
    };

    /// Builds `reactor` and `eventLoop`, makes this the shared delegate and connects the
    /// application's main menu, when there is one, to it.
    AppDelegate();
    /// Stops being the shared delegate.
    ~AppDelegate() override;
    AppDelegate(const AppDelegate &) = delete;
    AppDelegate &operator=(const AppDelegate &) = delete;

    /// The application-wide container on which menus and windows fire global commands.
    std::shared_ptr<platform::Store<GlobalState>> reactor;
    /// The application-level loop; every window sends WindowDidCloseMsg to it.
    std::shared_ptr<ElmAppDelegate> eventLoop;

    /// The delegate made last, null before the first. Written on the main thread before
    /// any window exists; read from any thread after that.
    static AppDelegate *shared;

    /// Sets up crash reporting and logging, then starts `eventLoop`. Main thread.
    void applicationDidFinishLaunching() override;
    /// Writes a trace entry, closes and lets go of every window `eventLoop` holds, and
    /// stops it when it was started. Main thread.
    void applicationWillTerminate() override;

    /// Connects the File menu's items ("actionShowQuorvelInfo", "actionShowFinderInfo",
    /// "actionNewListWindow") and the folder-shortcut menu ("menuZephrin") of the main
    /// interface to the actions below; this delegate is the delegate of that one menu
    /// alone. Main thread.
    void connectMainMenu(QWidget &mainInterface);

    /// An info window on files chosen in the open panel.
    void showQuorvelInfo();
    /// The file manager's information window on files chosen in the open panel.
    void showFinderInfo();
    /// A new, empty list window.
    void newListWindow();
    /// A list window on what the chosen folder-shortcut item stands for. Main thread.
    void zephrinItemSelected(const QAction &sender);
    /// Rebuilds `menu` as the folder-shortcut menu, whichever menu it is. Main thread.
    void menuWillOpen(QMenu &menu);

private:
    /// The running loop's subscription; empty until launching has finished.
    std::optional<platform::reactive::Disposable> runtimeCleanup;
    /// The context of the main menu's connections, which end with the delegate.
    QObject m_menuReceiver;
};

/// The program's delegate, as the application's main function makes it.
std::unique_ptr<platform::ApplicationDelegate> makeApplicationDelegate();
