/*
 * Runs one info window's message loop. bootstrap reads the files into the first state,
 * showInfoWindow loads the window once, and windowDidLoad wires the panes before it starts the
 * loop. A pane's message passes through acceptAfterPendingEdits into accept; update works out the
 * next state and command, and render draws the shown file into the panes. Closing first asks the
 * folder walks to stop through m_walks, then disposes of the loop held in m_trashCan.
 */
#include "info_window/file_info_window_controller.h"

#include "app/app_delegate.h"
#include "info_window/controllers/extended_attributes_controller.h"
#include "info_window/controllers/file_flags_view_controller.h"
#include "info_window/controllers/info_window_basic_controller.h"
#include "info_window/controllers/info_window_button_controller.h"
#include "info_window/controllers/info_window_permissions_controller.h"
#include "info_window/controllers/size_and_timestamp_view_controller.h"
#include "info_window/info_window_update.h"
#include "info_window/path_state.h"
#include "platform/diagnostics/log.h"
#include "platform/runtime/dispatch.h"
#include "platform/runtime/reactive/scheduler.h"
#include "platform/ui/interface_objects.h"
#include "utilities/optional_text.h"
#include "utilities/visible_text.h"

#include <QFileInfo>

FileInfoWindowController::FileInfoWindowController() = default;

// Releasing the pointer before deleteLater keeps the unique_ptr from deleting the sheet a second
// time on this thread. On the main thread the member's own destructor deletes it.
FileInfoWindowController::~FileInfoWindowController() {
    // A sheet deletes its window, a child of this one, which only the main thread may do.
    if (m_activeSheet && !platform::dispatch::isMainThread())
        m_activeSheet.release()->deleteLater();
}

bool FileInfoWindowController::bootstrap(const std::vector<Path> &files) {
    std::vector<Path> readable;
    std::vector<std::shared_ptr<PathState>> states;
    for (const Path &file : files) {
        // The window can close while a file is being read, so closed() is asked after each read,
        // and before the null test, so that a walk cut short is not logged as an unreadable file.
        auto pathState = PathState::withPath(file, m_walks.get_token());
        if (closed())
            return false;
        if (!pathState) {
            QLOG_WARNING("file can no longer be read; left out of the info window. file={}", file);
            continue;
        }
        // Both lists grow together, so one index names the same file in each: with a, b and c, and
        // b unreadable, both hold a and c at 0 and 1.
        readable.push_back(file);
        states.push_back(std::move(pathState));
    }
    if (readable.empty())
        return false;
    // The comment kind follows the first file only: its attached comment is shown when
    // it has one and no Finder comment.
    const PathState &front = *states.front();
    const auto hasText = [](const std::optional<std::string> &text) {
        return text && emptyToNil(*text);
    };
    const bool showCustomComment =
        !hasText(front.finderComment().value) && hasText(front.attachedComment().value);
    InfoWindowState first(std::move(readable), std::move(states), 0, false, showCustomComment);
    state = first;
    relay = std::make_shared<platform::reactive::BehaviorRelay<Pair>>(
        Pair(std::make_shared<const Idle>(), first));
    return true;
}

void FileInfoWindowController::showInfoWindow() {
    // A window already loaded is only shown again, so the panes are not wired and the loop is not
    // started twice. After a failed load, the next call tries again.
    if (!window()) {
        if (!loadWindow(QStringLiteral("FileInfoWindow")))
            return;
        windowDidLoad();
    }
    showWindow();
}

void FileInfoWindowController::windowDidLoad() {
    QLOG_AT_FUNCTION(platform::log::Severity::Debug, "windowDidLoad()", "info window loaded");
    QWidget *root = window();
    m_basicInfo = platform::requiredChild<InfoWindowBasicController>(*root, "basicInfo");
    m_flags = platform::requiredChild<FileFlagsViewController>(*root, "flags");
    m_sizeAndTimestamps =
        platform::requiredChild<SizeAndTimestampViewController>(*root, "sizeAndTimestamps");
    m_buttons = platform::requiredChild<InfoWindowButtonController>(*root, "buttons");
    m_extendedAttributes =
        platform::requiredChild<ExtendedAttributesController>(*root, "extendedAttributes");
    m_permissions = platform::requiredChild<InfoWindowPermissionsController>(*root, "permissions");
    MarluneViewController *panes[] = {
        m_basicInfo, m_flags, m_sizeAndTimestamps, m_buttons, m_extendedAttributes, m_permissions};
    std::weak_ptr<ElmArchitectureRuntime<InfoWindowState>> weak = shared_from_this();
    for (MarluneViewController *pane : panes) {
        MarluneViewController::viewHasLoaded(*pane);
        pane->runtime = [weak, this](MsgPtr msg) {
            if (weak.lock())
                acceptAfterPendingEdits(std::move(msg));
        };
    }
    // The loop starts last because render uses the pane pointers without testing them.
    m_trashCan.insert(start(platform::reactive::MainScheduler::instance()));
}

// The pane pointers are null before the window loads and after a pane is destroyed, so each is
// tested; the message itself goes on either way.
void FileInfoWindowController::acceptAfterPendingEdits(MsgPtr msg) {
    if (m_basicInfo)
        m_basicInfo->flushPendingEdit();
    if (m_extendedAttributes)
        m_extendedAttributes->flushPendingEdit();
    accept(std::move(msg));
}

std::pair<FileInfoWindowController::InfoWindowState, CmdPtr>
FileInfoWindowController::update(const MsgPtr &msg, const InfoWindowState &current) {
    return updateInfoWindow(msg, current, firingOn(AppDelegate::shared->reactor));
}

void FileInfoWindowController::render(const InfoWindowState &current) {
    const std::shared_ptr<PathState> &shown = current.states[current.currentIndex];
    const Path &file = current.currentFile();
    if (QWidget *root = window()) {
        root->setWindowTitle(QString::fromStdString(visibleText(file.name())));
        root->setWindowFilePath(QString::fromStdString(file.fsPath()));
    }
    m_basicInfo->render(shown);
    m_flags->render(*shown);
    // The casts pick one overload each: sizes and timestamps are two bases of the same PathState,
    // drawn by separate calls.
    m_sizeAndTimestamps->render(static_cast<const FileSizesState &>(*shown));
    m_sizeAndTimestamps->render(static_cast<const FileTimestampsState &>(*shown));
    m_permissions->render(*shown);
    m_extendedAttributes->render(*shown, current.showCustomComment);
    m_buttons->render(current.dirty, current.files, static_cast<int>(current.currentIndex));
}

std::shared_ptr<platform::WindowController> FileInfoWindowController::sharedController() {
    // The pointer from shared_from_this is typed as the loop's base class. It is cast down to the
    // controller first, since a static cast cannot go straight across to the WindowController
    // base.
    return std::static_pointer_cast<FileInfoWindowController>(shared_from_this());
}

void FileInfoWindowController::windowWillClose() {
    m_walks.request_stop();
}

// The loop's pipeline holds this controller, so ending the loop lets it go.
void FileInfoWindowController::windowDidClose() {
    m_trashCan.dispose();
}
