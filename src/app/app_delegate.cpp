/*
 * Turns launch, termination and main-menu choices into work for two shared objects: a store that
 * receives menu commands as events, and a message loop that holds the windows. The constructor
 * publishes the delegate and wires the menu; launching then configures crash reporting, gathers
 * the log destinations, starts the loop and finally the reporter. Termination closes the windows,
 * then disposes the subscription kept from that start. Failing log folders cost only the file
 * logs, since the console destination does not depend on them.
 */
#include "app/app_delegate.h"

#include "app/global_commands.h"
#include "main_menu/folder_shortcut_menu.h"
#include "main_menu/folder_shortcut_target.h"
#include "main_menu/menu_command.h"
#include "platform/accounts/user_folders.h"
#include "platform/diagnostics/crash_reporter.h"
#include "platform/diagnostics/log.h"
#include "platform/error.h"
#include "platform/fs/file_manager.h"
#include "platform/fs/mounted_volumes.h"
#include "platform/runtime/reactive/scheduler.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

static_assert(platform::isCrashReportingIdentifier(QUORVEL_CRASH_REPORTING_IDENTIFIER),
              "the crash-reporting identifier must be 32 lowercase hexadecimal digits");

namespace {

using platform::log::Destination;
using platform::log::Severity;

// Writes to the system log because it runs while the destinations are still being gathered, before
// platform::log::enable has received them.
void reportLogFolderFailure(const std::string &detail) {
    platform::log::systemLog("[ERROR] unable to create log directories. " + detail);
}

// The "full" and "error" file destinations, their folders made first ("error" only
// when "full" succeeded); empty after a failure, which goes to the system log.
std::vector<Destination> fileDestinations() {
    auto support = platform::user_folders::applicationSupportDirectory();
    if (!support) {
        reportLogFolderFailure("no application support folder");
        return {};
    }
    const auto logs = *support / platform::user_folders::bundleIdentifier() / "logs";
    const auto full = logs / "full";
    const auto error = logs / "error";
    try {
        platform::file_manager::createDirectory(full.string());
        platform::file_manager::createDirectory(error.string());
    } catch (const platform::Error &failure) {
        reportLogFolderFailure(failure.printedForm());
        return {};
    }
    // The destinations open their files at once, so they are made only now that the
    // folders exist; a file that cannot be opened counts as a failed folder.
    try {
        // Both or neither: if the second call throws, no list is returned and the first
        // destination is dropped with it.
        return {platform::log::rotatingFileDestination(full, Severity::Debug, 3),
                platform::log::rotatingFileDestination(error, Severity::Error, 14)};
    } catch (const std::exception &failure) {
        reportLogFolderFailure(failure.what());
        return {};
    }
}

} // namespace

AppDelegate *AppDelegate::shared = nullptr;

AppDelegate::AppDelegate()
    : reactor(std::make_shared<platform::Store<GlobalState>>(GlobalState{})),
      eventLoop(std::make_shared<ElmAppDelegate>()) {
    // Set once both members exist, so code that comes through shared finds neither of them null.
    shared = this;
    if (QMenuBar *menuBar = platform::mainMenu())
        connectMainMenu(*menuBar->window());
}

AppDelegate::~AppDelegate() {
    // A delegate made later may have taken over the pointer, which then stays.
    if (shared == this)
        shared = nullptr;
}

void AppDelegate::applicationDidFinishLaunching() {
    auto &crashReporter = platform::CrashReporter::shared();
    crashReporter.configure(QUORVEL_CRASH_REPORTING_IDENTIFIER);

    std::vector<Destination> destinations{platform::log::consoleDestination(Severity::Debug)};
    for (auto &destination : fileDestinations())
        destinations.push_back(std::move(destination));
    platform::log::enable(std::move(destinations));

    QLOG_INFO("Application startup complete");

    // Must run only once, as a second start ends the program. The seed message is updated inside
    // this call, before the crash reporter starts.
    runtimeCleanup = eventLoop->start(platform::reactive::MainScheduler::instance());

    crashReporter.start();
}

// Windows close while the loop is still subscribed; disposing then makes it drop pending pairs and
// late replies. There is nothing to dispose if launching never got as far as the loop.
void AppDelegate::applicationWillTerminate() {
    QLOG_TRACE();
    eventLoop->closeAllWindows();
    if (runtimeCleanup)
        runtimeCleanup->dispose();
}

// Items are looked up by object name, and a missing one is skipped without affecting the others. A
// second call on the same interface would connect everything again, so each choice would fire its
// command twice.
void AppDelegate::connectMainMenu(QWidget &mainInterface) {
    const std::pair<const char *, void (AppDelegate::*)()> items[] = {
        {"actionShowQuorvelInfo", &AppDelegate::showQuorvelInfo},
        {"actionShowFinderInfo", &AppDelegate::showFinderInfo},
        {"actionNewListWindow", &AppDelegate::newListWindow},
    };
    for (const auto &[name, slot] : items) {
        // A structured binding cannot be captured before clang 16.
        const auto action = slot;
        if (auto *item = mainInterface.findChild<QAction *>(QLatin1String(name)))
            QObject::connect(item, &QAction::triggered, &m_menuReceiver,
                             [this, action] { (this->*action)(); });
    }
    if (auto *menu = mainInterface.findChild<QMenu *>(QStringLiteral("menuZephrin"))) {
        QObject::connect(menu, &QMenu::aboutToShow, &m_menuReceiver,
                         [this, menu] { menuWillOpen(*menu); });
        // QMenu also reports actions chosen in its submenus here, so one connection covers nested
        // items.
        QObject::connect(menu, &QMenu::triggered, &m_menuReceiver,
                         [this](QAction *item) { zephrinItemSelected(*item); });
    }
}

void AppDelegate::showQuorvelInfo() {
    reactor->fire(MenuCommand::fileInfo());
}

void AppDelegate::showFinderInfo() {
    reactor->fire(MenuCommand::finderInfo());
}

void AppDelegate::newListWindow() {
    reactor->fire(GlobalCommands<GlobalState>::list(std::nullopt));
}

void AppDelegate::zephrinItemSelected(const QAction &sender) {
    // An item that yields no paths fires nothing.
    if (auto paths = pathsOfChosenItem(sender))
        reactor->fire(MenuCommand::list(std::move(*paths)));
}

void AppDelegate::menuWillOpen(QMenu &menu) {
    // The volumes are read at each opening, so the menu follows disks mounted or removed since the
    // last one.
    rebuildFolderShortcutMenu(menu, platform::mountedVolumes());
}

std::unique_ptr<platform::ApplicationDelegate> makeApplicationDelegate() {
    return std::make_unique<AppDelegate>();
}
